// The download notices and their message-box fallback.
#include "app/DownloadNotice.h"

#include <glib.h>

#include "platform/GObjectHolders.h"
#include "platform/framework/MessageBox.h"
#include "platform/locale/Translation.h"

namespace telvara {

// Any result other than Saved counts as a failure, and its notice carries the reason and the error
// flag.
DesktopNotice NoticeForDownload(const DownloadOutcome& outcome)
{
    DesktopNotice notice;
    notice.iconName = "folder-download";
    if (outcome.result == DownloadOutcome::Result::Saved) {
        notice.summary = Tr("下载完成");
        notice.body = TrFormat("“%1$s”已保存到 %2$s", outcome.name.c_str(), outcome.folder.c_str());
        notice.actionLabel = Tr("打开文件夹");
        // g_filename_to_uri returns null when the folder cannot be turned into a file URI, for
        // example a relative path. In that case openUri stays unset while the action label is
        // still set.
        if (GCharPtr uri{g_filename_to_uri(outcome.folder.c_str(), nullptr, nullptr)})
            notice.openUri = uri.get();
    } else {
        notice.summary = Tr("下载失败");
        notice.body = TrFormat("“%1$s”未能下载：%2$s", outcome.name.c_str(), outcome.reason.c_str());
        notice.isError = true;
    }
    return notice;
}

namespace {

// Used as the notifier's fallback: the summary and the body on two lines, with the error or
// information icon chosen from isError.
void ShowNoticeBox(const DesktopNotice& notice)
{
    AfxMessageBox(notice.summary + "\n" + notice.body, MB_OK | (notice.isError ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace

// The watch's callback uses m_notifier, so m_notifier must be declared, and therefore built,
// before m_watch. The captured this stays valid because the class cannot be copied.
DownloadNotice::DownloadNotice()
    : m_notifier(ShowNoticeBox),
      m_watch([this](const DownloadOutcome& outcome) { m_notifier.Notify(NoticeForDownload(outcome)); })
{
}

} // namespace telvara
