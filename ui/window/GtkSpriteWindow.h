// The GTK binding of a sprite window: a drawing area that feeds kw_wnd2's handlers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "platform/GObjectHolders.h"
#include "platform/access/AccessibleArea.h"
#include "ui/window/HostWindow.h"

namespace telvara {

class kw_wnd2;

// Mouse message numbers handed to the message handler, with the key flags as wParam and the
// client point packed as lParam (x in the low 16 bits, y in the high 16 bits, both signed).
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;

inline intptr_t MakePointParam(int x, int y)
{
    return static_cast<intptr_t>(static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline Point PointFromParam(intptr_t param)
{
    return {static_cast<int16_t>(param & 0xFFFF), static_cast<int16_t>((param >> 16) & 0xFFFF)};
}

class GtkSpriteWindow : public HostWindow {
public:
    using MessageHandler = std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)>;

    // The sprite window must outlive the binding.
    explicit GtkSpriteWindow(kw_wnd2& window);
    ~GtkSpriteWindow() override;
    GtkSpriteWindow(const GtkSpriteWindow&) = delete;
    GtkSpriteWindow& operator=(const GtkSpriteWindow&) = delete;

    GtkWidget* Widget() const { return m_widget.get(); }
    // Receives every posted message other than the redraw message, and the mouse messages.
    void SetMessageHandler(MessageHandler handler) { m_handler = std::move(handler); }
    // False when the sprite window refused creation.
    bool Created() const { return m_created; }
    // The drawn parts screen readers are shown as the widget's children (not owned; null for
    // none), under the widget's accessible name. They are read again whenever the window presents
    // a change.
    void SetAccessibleParts(AccessiblePartSource* source, const std::string& name);
    void AccessiblePartsChanged();

    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
    std::optional<Point> CursorPosition() const override;
    void PresentRects(const std::vector<Rect>& rects) override;
    int ScaleFactor() const override;

private:
    struct Message {
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };

    static void OnRealize(GtkWidget* widget, gpointer self);
    static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
    static void OnScaleChanged(GtkWidget* widget, GParamSpec* property, gpointer self);
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
    static gboolean OnIdle(gpointer self);
    void Dispatch(const Message& message);

    kw_wnd2& m_window;
    GObjectPtr<GtkWidget> m_widget;
    std::unique_ptr<AccessibleArea> m_access;
    std::deque<Message> m_queue;
    guint m_idleSource = 0;
    MessageHandler m_handler;
    bool m_created = false;
};

} // namespace telvara
