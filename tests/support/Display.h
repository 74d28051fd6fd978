// GTK in a display test: started once, and a skip (TELVARA_REQUIRE_DISPLAY, for gtest cases)
// when there is no X display.
#pragma once

#include <gtk/gtk.h>

namespace telvara::testing {

// Initialises GTK once for the test program; false when there is no display.
inline bool EnsureGtk()
{
    static const bool ready = gtk_init_check(nullptr, nullptr) != FALSE;
    return ready;
}

} // namespace telvara::testing

#define TELVARA_REQUIRE_DISPLAY()                                                                                      \
    do {                                                                                                               \
        if (!::telvara::testing::EnsureGtk()) {                                                                        \
            GTEST_SKIP() << "no X display";                                                                            \
        }                                                                                                              \
    } while (0)
