// Exactly one tray icon: the status-notifier item or the fallback icon.
#include "platform/tray/TrayHostSwitch.h"

#include "diag/Report.h"

namespace telvara {

// The item's events are filtered through OnItemEvent, so the fallback can take over or step back
// before an event reaches the owner. Menu commands from the item pass straight through.
TrayHostSwitch::TrayHostSwitch(std::unique_ptr<StatusIcon> item, FallbackFactory makeFallback)
    : m_item(std::move(item)), m_makeFallback(std::move(makeFallback))
{
    m_item->SetEventHandler([this](StatusIconEvent event) { OnItemEvent(event); });
    m_item->SetCommandHandler([this](UINT command) { RaiseCommand(command); });
}

TrayHostSwitch::~TrayHostSwitch()
{
    // Handlers are cleared before the members are destroyed, so nothing the icons raise while they
    // are torn down reaches this half-destroyed object.
    m_item->SetEventHandler({});
    if (m_fallback) {
        m_fallback->SetEventHandler({});
    }
}

bool TrayHostSwitch::Add(GdkPixbuf* icon, const std::string& tooltip)
{
    // Kept for a fallback icon shown later, when the item's host goes away.
    m_icon.reset(icon != nullptr ? GDK_PIXBUF(g_object_ref(icon)) : nullptr);
    // The tooltip is kept for the same reason as the icon. m_added tells a later Unembedded
    // whether there is an icon worth showing through the fallback.
    m_tooltip = tooltip;
    m_added = true;
    const bool itemAdded = m_item->Add(icon, tooltip);
    if (m_fallbackShown && m_fallback) {
        m_fallback->Add(icon, tooltip);
    }
    // The call counts as a success when either icon took the image, even if the item failed while
    // the fallback is already showing.
    return itemAdded || m_fallbackShown;
}

bool TrayHostSwitch::Remove()
{
    const bool was = m_added;
    m_added = false;
    m_item->Remove();
    HideFallback();
    // Returns whether an icon was added, so a second Remove returns false.
    return was;
}

bool TrayHostSwitch::IsEmbedded() const
{
    return m_fallbackShown ? m_fallback->IsEmbedded() : m_item->IsEmbedded();
}

std::optional<Rect> TrayHostSwitch::Geometry() const
{
    return m_fallbackShown ? m_fallback->Geometry() : m_item->Geometry();
}

void TrayHostSwitch::SetMenu(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition)
{
    // The menu is kept so that a fallback made later can be given the same entries.
    m_menu = items;
    m_defaultPosition = defaultPosition;
    m_item->SetMenu(items, defaultPosition);
    if (m_fallback) {
        m_fallback->SetMenu(items, defaultPosition);
    }
}

void TrayHostSwitch::OnItemEvent(StatusIconEvent event)
{
    switch (event) {
    case StatusIconEvent::Embedded:
        HideFallback();
        Raise(event);
        return;
    case StatusIconEvent::Unembedded:
        if (m_added) {
            // The fallback replaces the item only while the owner wants an icon.
            ShowFallback();
        }
        // The owner sees Unembedded only when no fallback could take over; otherwise the switch to
        // the fallback stays hidden from it.
        if (!m_fallbackShown) {
            Raise(event);
        }
        return;
    case StatusIconEvent::RightButtonUp:
    case StatusIconEvent::LeftDoubleClick: Raise(event); return;
    }
}

void TrayHostSwitch::OnFallbackEvent(StatusIconEvent event)
{
    // Events from a fallback that is made but hidden are dropped. HideFallback clears the flag
    // before Remove, so anything raised during that Remove is dropped too.
    if (m_fallbackShown) {
        Raise(event);
    }
}

void TrayHostSwitch::ShowFallback()
{
    if (m_fallbackShown) {
        return;
    }
    // A factory that returned null is asked again on the next Unembedded, so a fallback can still
    // appear later.
    if (!m_fallback && m_makeFallback) {
        m_fallback = m_makeFallback();
        if (m_fallback) {
            m_fallback->SetEventHandler([this](StatusIconEvent event) { OnFallbackEvent(event); });
            m_fallback->SetCommandHandler([this](UINT command) { RaiseCommand(command); });
            m_fallback->SetMenu(m_menu, m_defaultPosition);
        }
    }
    if (!m_fallback) {
        // The warning is issued once per switch, however often the host goes away.
        if (!m_saidNoTray) {
            m_saidNoTray = true;
            Report(ReportLevel::Warning, "no status-notifier host on the session bus and no other tray on this "
                                         "display; the tray icon shows once a host appears\n");
        }
        return;
    }
    m_fallbackShown = true;
    m_fallback->Add(m_icon.get(), m_tooltip);
}

void TrayHostSwitch::HideFallback()
{
    if (m_fallbackShown) {
        m_fallbackShown = false;
        m_fallback->Remove();
    }
}

} // namespace telvara
