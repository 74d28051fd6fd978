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
#include "tests/support/TempFolder.h"

namespace telvara::testing {

// Owns a temporary folder with an images subfolder. Config and Image write files into it.
class TempSkinFolder {
public:
    TempSkinFolder() { std::filesystem::create_directories(m_root / "images"); }

    std::string Config(const std::string& text, const std::string& name = "spriteConfig.ini") const
    {
        const auto path = m_root / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned; an existing file of that name is overwritten.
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
        // A failed ASSERT here returns from Image only. The calling test carries on unless it
        // checks for a fatal failure.
        ASSERT_EQ(cairo_surface_write_to_png(surface.get(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }

    // Ends in a slash so that callers can append file names directly.
    std::string ImagesFolder() const { return (m_root / "images").string() + "/"; }
    std::filesystem::path Root() const { return m_root; }

private:
    // Declared before m_root, which is initialised from it; reversing the two would read Root from
    // a folder not yet constructed.
    TempFolder m_folder{"telvara-skin"};
    std::filesystem::path m_root = m_folder.Root();
};

// Collects assertion texts while it lives.
class AssertionCapture {
public:
    AssertionCapture()
    {
        // Keeps the old handler and restores it in the destructor, so nested captures must end in
        // the reverse order of their start.
        m_previous = SetAssertionHandler([this](const std::string& text) { texts.push_back(text); });
    }
    ~AssertionCapture() { SetAssertionHandler(std::move(m_previous)); }
    std::vector<std::string> texts;

private:
    AssertionHandler m_previous;
};

} // namespace telvara::testing
