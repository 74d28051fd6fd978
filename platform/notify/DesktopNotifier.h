// Desktop notifications over the session bus (org.freedesktop.Notifications), never blocking.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace telvara {

// One notification: its texts and, optionally, an action that opens a folder or file.
struct DesktopNotice {
    std::string summary;
    std::string body;            // plain text: the backend escapes it where the service reads markup
    std::string actionLabel;     // shown on the action's button; empty for no action
    std::string openUri;         // what the action opens with the desktop's default handler
    bool isError = false;        // it reports a failure
    std::string iconName;        // an icon-theme name; empty for none
    int expireMilliseconds = -1; // how long it shows; -1 for the notification service's choice
};

// Sends notifications with async GDBus calls only. A notice no notification service takes (no
// session bus, no owner of the name, an error answer, no answer within a few seconds) is handed
// to the fallback instead, on the main loop. The action of a shown notice opens its address
// with the default handler, asynchronously, when the service reports ActionInvoked for it.
class DesktopNotifier {
public:
    using Fallback = std::function<void(const DesktopNotice&)>;
    explicit DesktopNotifier(Fallback fallback);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void Notify(const DesktopNotice& notice);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace telvara
