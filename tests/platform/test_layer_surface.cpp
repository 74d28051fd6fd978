// A window of the framework pinned to the output's corner as a layer surface, on a headless sway:
// it must appear in the bottom-right corner and be painted there. The framework's top-level
// windows ask for no space of their own, which once left such a window mapped but never drawn.
// Sway refuses to run as root, so the compositor and the window run as an ordinary user, in a
// child process that never shared GTK with the test (GTK is only ever started in the child).
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/GObjectHolders.h"
#include "platform/framework/CWnd.h"
#include "platform/shell/WindowShell.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 800;
// The tips window's own size when the settings name none.
constexpr int kWidth = 252;
constexpr int kHeight = 172;

bool HaveCommand(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A top-level window of the framework whose content, a plain red field of the window's size, is
// placed in its client container as the tips window's browser is.
class CornerWindow : public CWnd {
public:
    bool Create()
    {
        if (!CreateTopLevel("corner", WS_POPUP, RECT{0, 0, kWidth, kHeight}, nullptr))
            return false;
        GtkWidget* field = gtk_drawing_area_new();
        gtk_widget_set_size_request(field, kWidth, kHeight);
        g_signal_connect(field, "draw", G_CALLBACK(OnDraw), this);
        gtk_fixed_put(GTK_FIXED(GetClientContainer()), field, 0, 0);
        gtk_widget_show(field);
        return true;
    }
    int Draws() const { return m_draws; }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self)
    {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        ++static_cast<CornerWindow*>(self)->m_draws;
        return TRUE;
    }
    int m_draws = 0;
};

// A headless sway in runtime, for as long as the holder lives.
class HeadlessSway {
public:
    explicit HeadlessSway(const fs::path& runtime) : m_runtime(runtime)
    {
        const fs::path config = runtime / "sway.conf";
        std::ofstream(config) << "output HEADLESS-1 resolution " << kOutputWidth << "x" << kOutputHeight << "\n";
        m_pid = ::fork();
        if (m_pid == 0) {
            // The child becomes sway: its environment is never given back.
            testing::ScopedEnvironment environment;
            environment.Set("XDG_RUNTIME_DIR", runtime.string());
            environment.Set("HOME", runtime.string());
            environment.Set("WLR_BACKENDS", "headless");
            environment.Set("WLR_LIBINPUT_NO_DEVICES", "1");
            environment.Set("WLR_RENDERER", "pixman");
            environment.Unset("DISPLAY");
            environment.Unset("WAYLAND_DISPLAY");
            environment.Unset("SWAYSOCK");
            const std::string log = (runtime / "sway.log").string();
            if (std::freopen(log.c_str(), "w", stderr) == nullptr)
                ::_exit(127);
            ::execlp("sway", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~HeadlessSway()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // The name of the compositor's socket once it listens; nothing when it does not in time.
    std::optional<std::string> WaitForSocket() const
    {
        for (auto waited = 0ms; waited < 15s && m_pid > 0; waited += 50ms) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return std::nullopt;
            for (const fs::directory_entry& entry : fs::directory_iterator(m_runtime)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && entry.is_socket())
                    return name;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

private:
    fs::path m_runtime;
    pid_t m_pid = -1;
};

void RunLoopFor(std::chrono::milliseconds span, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(10ms);
    }
}

// Whether the pixel at (x, y) of the picture is the window's red.
bool IsRed(GdkPixbuf* picture, int x, int y)
{
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixel = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) + x * channels;
    return pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0;
}

// Runs as the ordinary user: the compositor, the pinned window, and a screenshot of the output.
bool PinnedWindowIsPaintedInTheCorner(const fs::path& runtime)
{
    HeadlessSway sway(runtime);
    const std::optional<std::string> socket = sway.WaitForSocket();
    if (!socket) {
        std::fprintf(stderr, "sway did not start\n");
        return false;
    }
    testing::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", runtime.string());
    environment.Set("WAYLAND_DISPLAY", *socket);
    environment.Set("GDK_BACKEND", "wayland");
    environment.Unset("DISPLAY");
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "GTK could not open the compositor's display\n");
        return false;
    }
    WindowShell& shell = CurrentWindowShell();
    if (shell.ClientPlacesWindows() || !shell.OffersLayerShell()) {
        std::fprintf(stderr, "sway's layer shell is not offered\n");
        return false;
    }
    CornerWindow window;
    if (!window.Create())
        return false;
    // As the tips window does once its page is ready.
    CornerPin pin;
    pin.width = kWidth;
    pin.height = kHeight;
    if (!shell.PinToCorner(GTK_WINDOW(window.GetWidget()), pin)) {
        std::fprintf(stderr, "the window was not pinned\n");
        return false;
    }
    window.SetWindowPos(ZOrder::Top, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    window.ShowWindow(SW_SHOWNOACTIVATE);
    RunLoopFor(10s, [&] { return window.Draws() > 0; });
    if (window.Draws() == 0) {
        std::fprintf(stderr, "the pinned window was never drawn\n");
        return false;
    }
    // Let the compositor show the committed frame, then read the output.
    RunLoopFor(500ms, [] { return false; });
    const std::string shot = (runtime / "output.png").string();
    if (std::system(("grim '" + shot + "'").c_str()) != 0) {
        std::fprintf(stderr, "grim could not read the output\n");
        return false;
    }
    GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new_from_file(shot.c_str(), nullptr));
    if (!picture || gdk_pixbuf_get_width(picture.get()) != kOutputWidth ||
        gdk_pixbuf_get_height(picture.get()) != kOutputHeight) {
        std::fprintf(stderr, "the screenshot is not of the %dx%d output\n", kOutputWidth, kOutputHeight);
        return false;
    }
    const int left = kOutputWidth - kWidth;
    const int top = kOutputHeight - kHeight;
    struct Probe {
        int x;
        int y;
        bool red;
    };
    const Probe probes[] = {
        {kOutputWidth - 1, kOutputHeight - 1, true}, // the corner itself
        {left, top, true},                           // the window's far corner
        {left + kWidth / 2, top + kHeight / 2, true},
        {left - 1, kOutputHeight - 1, false}, // just left of it
        {kOutputWidth - 1, top - 1, false},   // just above it
        {0, 0, false},
        {kOutputWidth / 2, kOutputHeight / 2, false},
    };
    bool placed = true;
    for (const Probe& probe : probes) {
        if (IsRed(picture.get(), probe.x, probe.y) != probe.red) {
            std::fprintf(stderr, "pixel (%d, %d) is %s\n", probe.x, probe.y, probe.red ? "not the window's" : "red");
            placed = false;
        }
    }
    window.DestroyWindow();
    return placed;
}

TEST(LayerSurface, APinnedWindowIsPaintedInTheOutputsBottomRightCornerOnSway)
{
    for (const char* tool : {"sway", "grim"}) {
        if (!HaveCommand(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    testing::TempFolder runtime("telvara-layer-surface");
    ASSERT_TRUE(runtime.Valid());
    // The runtime folder belongs to whoever runs the compositor: the ordinary user when the tests
    // run as root.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(runtime.Root().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(runtime.Root().c_str(), 0700), 0);
    const bool painted = testing::RunAsOrdinaryUser([&] { return PinnedWindowIsPaintedInTheCorner(runtime.Root()); });
    EXPECT_TRUE(painted) << "sway's log:\n"
                         <<
        [&] {
            std::ifstream log(runtime.Root() / "sway.log");
            std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
        }();
}

} // namespace
} // namespace telvara
