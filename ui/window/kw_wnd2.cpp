// The sprite window's message handlers: creation, paint, size and redraw.
#include "ui/window/kw_wnd2.h"

#include <cairo.h>

#include "ui/window/HostWindow.h"
#include "ui/window/Renderer.h"

namespace telvara {

kw_wnd2::kw_wnd2(Renderer& renderer) : m_renderer(renderer), m_surface(renderer, m_dirty) {}

kw_wnd2::~kw_wnd2()
{
    if (m_backBuffer != kNoHandle)
        m_renderer.ReleaseImage(m_backBuffer);
}

int kw_wnd2::OnCreate(HostWindow* window)
{
    if (!m_renderer.AttachToWindow(window))
        return -1;
    m_dirty.Setup(window, kRedrawMessage);
    if (m_backBuffer != kNoHandle)
        m_renderer.ReleaseImage(m_backBuffer);
    m_backBuffer = m_renderer.CreateBlankImage(1, 1);
    m_hasContent = false;
    return 0;
}

void kw_wnd2::OnPaint()
{
    if (!m_manualRedraw && m_renderer.Window())
        m_renderer.Window()->PostMessage(kRedrawMessage, 1, 0);
}

void kw_wnd2::OnSize(int width, int height)
{
    m_dirty.SetClientSize(width, height);
    m_dirty.AddAll();
    const int scale = m_renderer.Window() != nullptr ? m_renderer.Window()->ScaleFactor() : 1;
    if (width > 0 && height > 0 && m_renderer.ResizeImage(m_backBuffer, width, height, 64, scale, m_covered)) {
        m_hasContent = false;
        m_width = width;
        m_height = height;
    }
}

void kw_wnd2::SetCoveredArea(const Rect& area)
{
    const Rect covered = area.IsEmpty() ? Rect{} : area;
    if (covered == m_covered)
        return;
    m_covered = covered;
    if (m_width > 0 && m_height > 0)
        OnSize(m_width, m_height);
}

void kw_wnd2::OnRedraw(uintptr_t /*wParam*/)
{
    m_renderer.BeginDrawing(&m_dirty);
    if (!m_hasContent)
        m_dirty.AddAll();
    // A paint (wParam 1) of a window whose picture is current only presents it. Dirty rectangles
    // are changes not yet drawn, whichever message finds them: this redraw empties the region, so
    // the redraw their change posted would find nothing left to draw.
    if (!m_dirty.IsEmpty()) {
        DrawScene(m_backBuffer);
        m_hasContent = true;
    }
    m_renderer.Present(m_dirty);
    m_renderer.EndDrawing();
    m_dirty.Clear();
}

void kw_wnd2::DrawScene(int backBuffer)
{
    for (const Rect& rect : m_dirty.Rects())
        m_renderer.FillRect(backBuffer, rect, m_background);
    m_surface.Draw(backBuffer);
}

void kw_wnd2::OnPrintClient(cairo_t* target) const
{
    m_renderer.PaintImage(m_backBuffer, target);
}

cairo_surface_t* kw_wnd2::BackBufferSurface() const
{
    return m_renderer.ImageSurface(m_backBuffer);
}

} // namespace telvara
