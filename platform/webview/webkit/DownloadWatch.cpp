// Saving downloads under free names and reporting how they ended.
#include "platform/webview/DownloadWatch.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "diag/Report.h"
#include "platform/files/DownloadName.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/webkit/SharedWebProcess.h"

namespace telvara {

// Shared by the watcher and every running download's record, so a download can outlive its
// watcher; alive tells the records whether reports are still wanted.
struct DownloadWatch::Core {
    DownloadReporter reporter;
    // Asked once per download when its destination is chosen; without it the default folder is
    // used.
    std::function<std::string()> folder;
    bool alive = true;
};

namespace {

// What one download carries from its start to its end.
struct DownloadRecord {
    // Keeps the core alive for as long as the download object carries this record.
    std::shared_ptr<DownloadWatch::Core> core;
    std::string suggested;
    std::string folder;
    std::string reserved; // the file made for it, until the engine has filled it
    // The first failure text wins. It is set by the destination step or by the engine's failed
    // signal, and an empty value at finish means the download was saved.
    std::string failure;
    // Guards against a second report for the same download.
    bool reported = false;
};

// Reports at most once per record, and not at all once the watcher is gone or has no reporter; the
// reporter runs inside Guarded.
void Report(DownloadRecord& record, DownloadOutcome outcome)
{
    if (record.reported)
        return;
    record.reported = true;
    if (record.core->alive && record.core->reporter)
        Guarded("the download reporter failed", [&] { record.core->reporter(outcome); });
}

// Example: "/home/a/Downloads/x.pdf" gives "x.pdf"; a path without a slash is returned whole.
std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file reserved for a download that did not arrive is removed, but only while it is still
// the empty file made for it.
void RemoveEmptyReservation(DownloadRecord& record)
{
    if (record.reserved.empty())
        return;
    struct stat info {};
    // lstat, so a symlink at that path is never followed or removed; a file that already holds
    // data is left in place.
    if (lstat(record.reserved.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        g_unlink(record.reserved.c_str());
    // Cleared even when nothing was removed, so a second call does nothing.
    record.reserved.clear();
}

// Returning TRUE tells the engine the destination was handled here, whether it was set or the
// download was cancelled.
gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data)
{
    auto* record = static_cast<DownloadRecord*>(data);
    const bool decided = Guarded("a download's destination could not be chosen", false, [&] {
        // The engine's suggestion goes through SafeDownloadName before use; a null suggestion
        // becomes an empty name.
        record->suggested = SafeDownloadName(suggested != nullptr ? suggested : "");
        record->folder = record->core->folder ? record->core->folder() : DefaultDownloadFolder();
        // Its result is not checked: if the folder cannot be made, the reservation fails and the
        // download is cancelled with errno's text.
        g_mkdir_with_parents(record->folder.c_str(), 0755);
        std::optional<std::string> path = ReserveDownloadFile(record->folder, record->suggested);
        if (!path) {
            record->failure = std::strerror(errno);
            webkit_download_cancel(download);
            return true;
        }
        // Kept before the URI step so a failure there can remove the file just made.
        record->reserved = *path;
        GCharPtr uri(g_filename_to_uri(path->c_str(), nullptr, nullptr));
        if (uri == nullptr) {
            RemoveEmptyReservation(*record);
            record->failure = "bad file name";
            webkit_download_cancel(download);
            return true;
        }
        // The engine may replace the empty file reserved for it, and nothing else.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, uri.get());
        return true;
    });
    // decided can only be false through Guarded's fallback, since the guarded step itself always
    // returns true; the download is then cancelled with a generic reason.
    if (!decided) {
        record->failure = "internal error";
        webkit_download_cancel(download);
    }
    return TRUE;
}

// Keeps an earlier failure: cancelling a download also ends in failed, and the reason the
// destination step gave must stay.
void OnFailed(WebKitDownload*, GError* error, gpointer data)
{
    auto* record = static_cast<DownloadRecord*>(data);
    if (record->failure.empty())
        record->failure = error != nullptr ? error->message : "failed";
}

// The engine sends finished after failed too, so this is the one place each download is reported.
void OnFinished(WebKitDownload* download, gpointer data)
{
    auto* record = static_cast<DownloadRecord*>(data);
    Guarded("a finished download could not be reported", [&] {
        DownloadOutcome outcome;
        outcome.folder = record->folder.empty() ? DefaultDownloadFolder() : record->folder;
        if (record->failure.empty()) {
            outcome.result = DownloadOutcome::Result::Saved;
            const char* destination = webkit_download_get_destination(download);
            GCharPtr path(destination != nullptr ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr);
            // The name comes from the engine's final destination, falling back to the reserved
            // file when that URI gives no path.
            outcome.name = BaseName(path != nullptr ? path.get() : record->reserved);
            // Cleared so the saved file is never taken for an empty reservation afterwards.
            record->reserved.clear();
        } else {
            RemoveEmptyReservation(*record);
            outcome.name = record->suggested;
            // When the destination step kept no name, the response's suggested name is used
            // instead, made safe the same way.
            if (outcome.name.empty()) {
                WebKitURIResponse* response = webkit_download_get_response(download);
                const char* suggested =
                    response != nullptr ? webkit_uri_response_get_suggested_filename(response) : nullptr;
                outcome.name = SafeDownloadName(suggested != nullptr ? suggested : "");
            }
            outcome.reason = record->failure;
        }
        Report(*record, std::move(outcome));
    });
}

void DeleteRecord(gpointer data)
{
    delete static_cast<DownloadRecord*>(data);
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data)
{
    // data is the heap shared_ptr the constructor connected with; copying it into the record keeps
    // the core alive past the watcher.
    auto* core = static_cast<std::shared_ptr<DownloadWatch::Core>*>(data);
    auto* record = Guarded("a download could not be watched", static_cast<DownloadRecord*>(nullptr),
                           [&] { return new DownloadRecord{*core, {}, {}, {}, {}, false}; });
    // Without a record the handlers would have nowhere to keep their state, so the download is
    // cancelled rather than left to run unwatched.
    if (record == nullptr) {
        webkit_download_cancel(download);
        return;
    }
    // The record lives as long as the download object; its handlers share it.
    g_object_set_data_full(G_OBJECT(download), "telvara-download", record, DeleteRecord);
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), record);
    g_signal_connect(download, "failed", G_CALLBACK(OnFailed), record);
    g_signal_connect(download, "finished", G_CALLBACK(OnFinished), record);
}

} // namespace

std::string DefaultDownloadFolder()
{
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (folder != nullptr && folder[0] == '/')
        return folder;
    // An unset or relative download folder falls back to the home folder.
    return g_get_home_dir();
}

DownloadWatch::DownloadWatch(DownloadReporter reporter, std::function<std::string()> folder)
{
    auto core = std::make_shared<Core>();
    core->reporter = std::move(reporter);
    core->folder = std::move(folder);
    // A raw pointer is enough for the destructor, which marks the core dead before disconnecting
    // the handler that holds the owning pointer.
    m_core = core.get();
    // Deleted by the closure's destroy notifier when the handler is disconnected.
    auto* held = new std::shared_ptr<Core>(std::move(core));
    m_handler = g_signal_connect_data(
        ClientWebContext(), "download-started", G_CALLBACK(OnDownloadStarted), held,
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Core>*>(data); }, GConnectFlags(0));
}

DownloadWatch::~DownloadWatch()
{
    // Downloads still running keep the core but no longer report.
    m_core->alive = false;
    // Disconnecting frees the held pointer; from then on only running downloads' records keep the
    // core, and they see alive false.
    g_signal_handler_disconnect(ClientWebContext(), m_handler);
}

} // namespace telvara
