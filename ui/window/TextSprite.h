// A sprite that shows a line of text in a colour and font, sized to the measured text.
#pragma once

#include <string>

#include "ui/window/BlitRecord.h"
#include "ui/window/Sprite.h"

namespace telvara {

class TextSprite : public Sprite {
public:
    void Draw(int target) override;

    void SetColour(ColourRef colour);
    // Changing the font or the text measures the text and resizes the sprite to it.
    void SetFont(int font);
    void SetText(const std::string& text);

    const std::string& Text() const { return m_text; }
    ColourRef Colour() const { return m_colour; }
    int Font() const { return m_font; }

private:
    void Measure();

    std::string m_text;
    ColourRef m_colour = 0;
    int m_font = -1;
};

} // namespace telvara
