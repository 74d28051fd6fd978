// The base of skinned windows: a sprite surface redrawn rectangle by rectangle into a back buffer.
#pragma once

#include <cstdint>

#include "ui/window/BlitRecord.h"
#include "ui/window/DirtyRegion.h"
#include "ui/window/Surface.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace telvara {

class HostWindow;
class Renderer;

// The message handling of a sprite window, free of any toolkit: a native binding calls one
// handler per message and implements HostWindow for what the handlers need back.
class kw_wnd2 {
public:
    // The renderer is the window's drawing object; it must outlive the window.
    explicit kw_wnd2(Renderer& renderer);
    virtual ~kw_wnd2();
    kw_wnd2(const kw_wnd2&) = delete;
    kw_wnd2& operator=(const kw_wnd2&) = delete;

    // Creation: attaches the renderer to the window and makes a 1 x 1 back buffer. Returns 0, or
    // -1 when the renderer cannot attach (the window must then not be created).
    int OnCreate(HostWindow* window);
    // Background erasing is never needed: every pixel comes from the back buffer.
    int OnEraseBackground() const { return 1; }
    // Unless redraws are manual, a paint asks for a redraw that presents the dirty rectangles.
    void OnPaint();
    // The whole new client area becomes dirty; the back buffer follows any size above zero.
    // Windows that lay out their sprites on a size change override it and call it first.
    virtual void OnSize(int width, int height);
    // The redraw message: draws the dirty rectangles into the back buffer (all of it while it
    // holds nothing yet) and presents them. wParam is 1 for a paint and 0 for a change; both
    // draw whatever is dirty, so a paint between a change and its redraw loses nothing.
    void OnRedraw(uintptr_t wParam);

    // An area of the window a child covers, so nothing drawn there is seen: the back buffer keeps
    // no pixels for it (an empty rectangle: none). A change redraws the window.
    void SetCoveredArea(const Rect& area);
    const Rect& CoveredArea() const { return m_covered; }

    // Copies the window's current picture (the back buffer) into another drawing context.
    void OnPrintClient(cairo_t* target) const;

    void SetManualRedraw(bool manual) { m_manualRedraw = manual; }
    bool ManualRedraw() const { return m_manualRedraw; }

    Surface& GetSurface() { return m_surface; }
    DirtyRegion& GetDirtyRegion() { return m_dirty; }
    Renderer& GetRenderer() { return m_renderer; }
    int BackBuffer() const { return m_backBuffer; }
    // The back buffer's pixels; null while a covered area keeps them in pieces (OnPrintClient
    // copies them either way).
    cairo_surface_t* BackBufferSurface() const;

    // Colour of the parts of the client area no sprite covers.
    void SetBackgroundColour(ColourRef colour) { m_background = colour; }

protected:
    // Draws the scene into the back buffer, limited to the dirty rectangles. The base clears
    // them to the background colour and draws the surface's sprites.
    virtual void DrawScene(int backBuffer);

private:
    bool m_manualRedraw = false;
    Renderer& m_renderer;
    DirtyRegion m_dirty;
    Surface m_surface;
    int m_backBuffer = -1;
    int m_width = 0;
    int m_height = 0;
    Rect m_covered;
    bool m_hasContent = false;
    ColourRef m_background = Rgb(255, 255, 255);
};

} // namespace telvara
