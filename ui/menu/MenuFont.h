// The menu font: pango layouts for item texts, and measuring in normal and bold weight.
#pragma once

#include <memory>
#include <string>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/CairoHolders.h"
#include "platform/GObjectHolders.h"
#include "ui/menu/MenuMetrics.h"

namespace telvara {

inline constexpr const char* kMenuFontFamily = "Sans";
inline constexpr int kMenuFontPixels = 12;

class MenuFont : public MenuTextMeasurer {
public:
    explicit MenuFont(const std::string& family = kMenuFontFamily, int pixels = kMenuFontPixels);
    ~MenuFont() override;
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;

    // The width of the text as it is, ampersands included, as the preparation measures it.
    int TextWidth(const std::string& text, bool bold) const override;
    int FontHeight() const override { return m_height; }

    enum class Mnemonics { Raw, Hidden, Underlined };
    // A layout of text for cr. Raw shows the text as it is; Hidden shows "&&" as "&" and drops
    // other ampersands; Underlined does the same and underlines the first mnemonic character.
    GObjectPtr<PangoLayout> CreateLayout(cairo_t* cr, const std::string& text, bool bold, Mnemonics mnemonics) const;

private:
    PangoFontDescription* m_normal = nullptr;
    PangoFontDescription* m_bold = nullptr;
    SurfacePtr m_scratchSurface;
    ContextPtr m_scratch;
    int m_height = 0;
};

// The text as it is shown: every "&&" becomes "&", every other "&" is dropped. The byte offset
// of the first mnemonic character is returned through mnemonic (-1 when there is none).
std::string StripMnemonics(const std::string& text, int& mnemonic);

} // namespace telvara
