// Exactly one tray icon: the status-notifier item while a host takes it, else the fallback icon.
#pragma once

#include <functional>
#include <memory>

#include "platform/GObjectHolders.h"
#include "platform/tray/StatusIcon.h"

namespace telvara {

// Shows the item whenever a status-notifier host accepted it, and the fallback icon (made on
// demand; none on a display without one) only while no such host is there, so exactly one of
// them shows. Events of the icon that shows pass through; menu commands of either do.
class TrayHostSwitch : public StatusIcon {
public:
    using FallbackFactory = std::function<std::unique_ptr<StatusIcon>()>;
    // makeFallback may be empty: then nothing shows without a status-notifier host.
    TrayHostSwitch(std::unique_ptr<StatusIcon> item, FallbackFactory makeFallback);
    ~TrayHostSwitch() override;
    TrayHostSwitch(const TrayHostSwitch&) = delete;
    TrayHostSwitch& operator=(const TrayHostSwitch&) = delete;

    bool Add(GdkPixbuf* icon, const std::string& tooltip) override;
    bool Remove() override;
    bool IsEmbedded() const override;
    std::optional<Rect> Geometry() const override;
    void SetMenu(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition) override;

    // True while the fallback icon is the one shown (or waiting for its own host).
    bool UsingFallback() const { return m_fallbackShown; }

private:
    void OnItemEvent(StatusIconEvent event);
    void OnFallbackEvent(StatusIconEvent event);
    void ShowFallback();
    void HideFallback();

    std::unique_ptr<StatusIcon> m_item;
    FallbackFactory m_makeFallback;
    std::unique_ptr<StatusIcon> m_fallback;
    GObjectPtr<GdkPixbuf> m_icon;
    std::string m_tooltip;
    std::vector<MenuItemData> m_menu;
    std::optional<std::size_t> m_defaultPosition;
    bool m_added = false;
    bool m_fallbackShown = false;
    bool m_saidNoTray = false;
};

} // namespace telvara
