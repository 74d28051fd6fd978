// Telling the user where each download went, or that it failed.
#pragma once

#include "platform/notify/DesktopNotifier.h"
#include "platform/webview/DownloadWatch.h"

namespace telvara {

// The notice for a download's outcome: where the file went (with an action that opens the
// folder), or that it failed and why.
DesktopNotice NoticeForDownload(const DownloadOutcome& outcome);

// Saves the downloads of every page into the user's download folder and tells the user about
// each one: a desktop notification, or a message box where no notification service runs.
class DownloadNotice {
public:
    DownloadNotice();
    DownloadNotice(const DownloadNotice&) = delete;
    DownloadNotice& operator=(const DownloadNotice&) = delete;

private:
    DesktopNotifier m_notifier;
    DownloadWatch m_watch;
};

} // namespace telvara
