// Releases the process-wide font caches after the tests, so the leak checker sees only our memory.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

namespace {

class FontCacheRelease : public ::testing::Environment {
public:
    void TearDown() override
    {
        pango_cairo_font_map_set_default(nullptr);
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const g_registered = ::testing::AddGlobalTestEnvironment(new FontCacheRelease);

} // namespace
