// The text sprite: measured text drawn with a transparent background.
#include "ui/window/TextSprite.h"

#include "ui/window/Renderer.h"

namespace telvara {

void TextSprite::SetColour(ColourRef colour)
{
    // Colour does not change the size, so only a repaint of the current area is needed.
    if (colour == m_colour)
        return;
    m_colour = colour;
    if (IsVisible())
        Invalidate();
}

void TextSprite::SetFont(int font)
{
    if (font == m_font)
        return;
    m_font = font;
    Measure();
}

void TextSprite::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Measure();
}

// The old area is marked while the sprite still has its old size. Off a surface there is no
// renderer, so the text is kept but the size stays as it was.
void TextSprite::Measure()
{
    if (IsVisible())
        Invalidate();
    if (!GetRenderer())
        return;
    const Size size = GetRenderer()->MeasureText(m_text, m_font);
    SetWidth(size.width);
    SetHeight(size.height);
}

void TextSprite::Draw(int target)
{
    if (GetRenderer())
        GetRenderer()->DrawText(target, Bounds(), m_text, m_colour, m_font);
}

} // namespace telvara
