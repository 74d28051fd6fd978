// A temporary skin folder for tests: configuration text and image files written on demand.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include "ui/skin/AssertionReport.h"
#include "platform/CairoHolders.h"

namespace telvara::testing {

class TempSkinFolder {
public:
    TempSkinFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised tests have "/" in their names
        m_root = std::filesystem::temp_directory_path() / ("telvara-skin-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "images");
    }
    ~TempSkinFolder() { std::filesystem::remove_all(m_root); }

    std::string Config(const std::string& text, const std::string& name = "spriteConfig.ini") const
    {
        const auto path = m_root / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Writes a width x height PNG filled with one opaque colour under images/.
    void Image(const std::string& relative, int width, int height, double r, double g, double b) const
    {
        const auto path = m_root / "images" / relative;
        std::filesystem::create_directories(path.parent_path());
        SurfacePtr surface = MakeImageSurface(width, height);
        ContextPtr cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), r, g, b);
        cairo_paint(cr.get());
        ASSERT_EQ(cairo_surface_write_to_png(surface.get(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }

    std::string ImagesFolder() const { return (m_root / "images").string() + "/"; }
    std::filesystem::path Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

// Collects assertion texts while it lives.
class AssertionCapture {
public:
    AssertionCapture()
    {
        m_previous = SetAssertionHandler([this](const std::string& text) { texts.push_back(text); });
    }
    ~AssertionCapture() { SetAssertionHandler(std::move(m_previous)); }
    std::vector<std::string> texts;

private:
    AssertionHandler m_previous;
};

} // namespace telvara::testing
