// Measures one field read and one script call into a loaded page against a bare evaluation.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "browser/PageHost.h"
#include "browser/ScriptBridge.h"

namespace telvara {
namespace {

// The page carries both benchmark targets: Take is the script function ScriptCall invokes with
// three strings, and the hidden hidUserName input is the field FieldRead reads back.
constexpr const char* kPage =
    "<html><head><title>Index</title><script>var got = null; function Take(a, b, c) { got = a; }</script>"
    "</head><body><select name='x'></select><input type='hidden' name='hidUserName' value='user'>"
    "</body></html>";

// One page host on a local page, loaded once for all benchmarks of the run.
struct LoadedPage {
    BrowserContext context;
    std::unique_ptr<PageHost> host;
    GtkWidget* window = nullptr;
    std::filesystem::path folder;

    bool Load()
    {
        // Without a display gtk_init_check fails, Load returns false, and every benchmark then
        // skips with an error.
        if (!gtk_init_check(nullptr, nullptr))
            return false;
        char pattern[] = "/tmp/telvara-bench-XXXXXX";
        // mkdtemp replaces the XXXXXX of pattern in place; the folder holds page.html and is
        // removed with everything in it by the destructor.
        folder = mkdtemp(pattern);
        std::ofstream(folder / "page.html") << kPage;
        context.trace = nullptr;
        host = std::make_unique<PageHost>(context);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_container_add(GTK_CONTAINER(window), host->Widget());
        gtk_widget_show_all(window);
        std::string url = "file://" + (folder / "page.html").string();
        host->SetPageUrl(url);
        host->Create(HostUi::Default);
        // The main loop is turned by hand for up to 20 seconds, until the sink has a document and
        // the browser's location equals the file URL; requiring both means a document at some
        // other address does not end the wait.
        gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
        while (!(host->Sink().HasDocument() && host->Browser().LocationUrl() == url) &&
               g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        // After a timeout this reports only whether some document exists.
        return host->Sink().HasDocument();
    }

    ~LoadedPage()
    {
        // The host is released while the window that holds its widget still exists; the window
        // goes after it.
        host.reset();
        if (window != nullptr)
            gtk_widget_destroy(window);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

LoadedPage* Page()
{
    // Function-local statics: the page loads once, on the first benchmark that asks, and a failed
    // load is remembered, so later benchmarks skip without trying again.
    static LoadedPage page;
    static bool loaded = page.Load();
    return loaded ? &page : nullptr;
}

void BareEvaluate(benchmark::State& state)
{
    LoadedPage* page = Page();
    if (page == nullptr) {
        state.SkipWithError("no display or the page did not load");
        return;
    }
    // Evaluating the constant "1" gives the cost of a script round trip alone, the floor the field
    // read and the script call are set against.
    for (auto _ : state)
        benchmark::DoNotOptimize(page->host->Browser().Evaluate("1").value);
}

void FieldRead(benchmark::State& state)
{
    LoadedPage* page = Page();
    if (page == nullptr) {
        state.SkipWithError("no display or the page did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFormField(page->host->Sink(), "hidUserName").value);
}

void ScriptCall(benchmark::State& state)
{
    LoadedPage* page = Page();
    if (page == nullptr) {
        state.SkipWithError("no display or the page did not load");
        return;
    }
    // Each round calls Take with the same three strings.
    for (auto _ : state)
        benchmark::DoNotOptimize(CallScript(page->host->Sink(), "Take", {"user", "pass", "0"}));
}

BENCHMARK(BareEvaluate)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptCall)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace telvara
