// The main window's skin: the sprite surface behind the page, its frame pieces and title buttons.
#include "mainwnd/CaptionSkin.h"

#include "platform/access/AccessibleTexts.h"
#include "ui/window/HostWindow.h"

namespace telvara {

// Members are built in declaration order, so the renderer exists before the canvas that draws with
// it, and the canvas before the sprite window bound to it.
CaptionSkin::CaptionSkin(const std::string& imagesFolder)
    : m_canvas(m_renderer), m_binding(m_canvas), m_skin(imagesFolder)
{
    // Mouse input reaches the buttons through the main window's input filter, which also feeds
    // them while the pointer is over the page; the binding passes on only the button commands.
    m_binding.SetMessageHandler([this](unsigned message, uintptr_t wParam, intptr_t) {
        // Only command messages pass; the command id is the low 16 bits of wParam, and commands
        // arriving before a handler is set are dropped.
        if (message == kWmCommand && m_commandHandler)
            m_commandHandler(static_cast<int>(wParam & 0xFFFF));
    });
}

CaptionSkin::~CaptionSkin()
{
    // Passing null detaches this object as the binding's source of accessible parts before it is
    // destroyed.
    m_binding.SetAccessibleParts(nullptr, TextOf(AccessibleText::CaptionArea));
}

void CaptionSkin::SetCommandHandler(std::function<void(int command)> handler)
{
    m_commandHandler = std::move(handler);
}

bool CaptionSkin::Load(const std::string& configPath)
{
    // Each button is handed the binding as owner even when loading fails, so button commands reach
    // the message handler set in the constructor; the result is returned only after that.
    const bool loaded = m_skin.Load(configPath, m_canvas.GetSurface());
    for (int i = 0; i < m_skin.GetBtnCount(); ++i)
        m_skin.SetButtonOwner(i, &m_binding);
    m_binding.SetAccessibleParts(this, TextOf(AccessibleText::CaptionArea));
    return loaded;
}

void CaptionSkin::ReloadImages(const std::string& themeFolder)
{
    m_skin.ReloadImages(themeFolder, m_canvas.GetSurface());
}

FrameSkinSizes CaptionSkin::Sizes()
{
    FrameSkinSizes sizes;
    // Images 4 to 9 fill slots 0 to 5 of sizes.images, e.g. image 7 goes to slot 3; a missing
    // image leaves its slot at its default.
    for (int i = 4; i <= 9; ++i) {
        if (m_skin.HasImage(i)) {
            const ImageSprite& image = m_skin.GetImage(i);
            sizes.images[static_cast<std::size_t>(i - 4)] = SkinSize{image.Width(), image.Height()};
        }
    }
    for (int i = 0; i < m_skin.GetBtnCount(); ++i) {
        const ButtonSprite& button = m_skin.GetButton(i);
        // Buttons are pushed in index order, so sizes.buttons[i] describes button i.
        sizes.buttons.push_back(SkinSize{button.Width(), button.Height()});
    }
    return sizes;
}

void CaptionSkin::Apply(const std::vector<SkinPlacement>& placements)
{
    for (const SkinPlacement& place : placements) {
        switch (place.kind) {
        case SkinElementKind::Piece:
            // A piece is tiled to its width and height straight into the drawing surface at x, y;
            // images and buttons are only moved.
            m_skin.BuildTiledImage(place.index, place.width, place.height, m_canvas.GetSurface(), place.x, place.y);
            break;
        case SkinElementKind::Image:
            if (m_skin.HasImage(place.index))
                m_skin.GetImage(place.index).SetPosition(place.x, place.y);
            break;
        case SkinElementKind::Button:
            if (m_skin.HasButton(place.index))
                m_skin.GetButton(place.index).SetPosition(place.x, place.y);
            break;
        }
    }
}

void CaptionSkin::SetSelectedButton(int index)
{
    m_selectedButton = index;
    // Tells the binding that the parts changed, so screen readers pick up the new checked state.
    m_binding.AccessiblePartsChanged();
}

std::vector<AccessiblePart> CaptionSkin::AccessibleParts() const
{
    std::vector<AccessiblePart> parts;
    const std::vector<ButtonEntry>& entries = m_skin.GetSpriteConfig().Buttons();
    for (int i = 0; i < m_skin.GetBtnCount(); ++i) {
        const ButtonSprite& button = m_skin.GetButton(i);
        AccessiblePart part;
        // A push button takes its role from its index (the home tab becomes a toggle); any other
        // button is a toggle.
        part.role = button.IsPushButton() ? CaptionButtonRole(i) : AccessibleRole::ToggleButton;
        // The configured description is used only when the configuration lists an entry at this
        // index; otherwise an empty one is passed.
        part.name = CaptionButtonName(i, static_cast<std::size_t>(i) < entries.size() ? entries[i].description : "");
        part.rect = Rect::FromSize(button.X(), button.Y(), button.Width(), button.Height());
        part.visible = button.IsVisible();
        part.pressed = button.GetLogicalState() == ButtonSprite::kPressed;
        // Checked holds only for toggles: the selected tab, or a button that is itself toggled.
        part.checked = part.role == AccessibleRole::ToggleButton && (i == m_selectedButton || button.IsToggled());
        parts.push_back(std::move(part));
    }
    return parts;
}

bool CaptionSkin::ActivatePart(std::size_t index)
{
    const int i = static_cast<int>(index);
    // An index beyond the buttons fails the HasButton check and reports false.
    return m_skin.HasButton(i) && m_skin.GetButton(i).Click();
}

AccessibleRole CaptionButtonRole(int index)
{
    return index == kHomeTabButton ? AccessibleRole::ToggleButton : AccessibleRole::PushButton;
}

std::string CaptionButtonName(int index, const std::string& description)
{
    switch (index) {
    case kMoreButton: return TextOf(AccessibleText::MoreFunctions);
    case kMinimizeButton: return TextOf(AccessibleText::Minimize);
    case kMaximizeButton: return TextOf(AccessibleText::Maximize);
    case kRestoreButton: return TextOf(AccessibleText::Restore);
    case kCloseButton: return TextOf(AccessibleText::Close);
    case kHomeTabButton: return TextOf(AccessibleText::HomeTab);
    default: return description;
    }
}

bool CaptionSkin::FeedButtons(unsigned keyFlags, int x, int y, int skipped)
{
    bool hit = false;
    // The loop does not stop at the first hit, so every visible button except skipped sees the
    // message; pass -1 to feed them all.
    for (int i = 0; i < m_skin.GetBtnCount(); ++i) {
        if (i == skipped)
            continue;
        ButtonSprite& button = m_skin.GetButton(i);
        // A hidden button (maximise or restore, whichever is not shown) takes no input.
        if (!button.IsVisible())
            continue;
        if (button.HandleMouse(keyFlags, x, y))
            hit = true;
    }
    return hit;
}

} // namespace telvara
