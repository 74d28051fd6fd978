// The main window's skin: the sprite surface behind the page, its frame pieces and title buttons.
#include "mainwnd/CaptionSkin.h"

#include "ui/window/HostWindow.h"

namespace telvara {

CaptionSkin::CaptionSkin(const std::string& imagesFolder)
    : m_canvas(m_renderer), m_binding(m_canvas), m_skin(imagesFolder)
{
    // Mouse input reaches the buttons through the main window's input filter, which also feeds
    // them while the pointer is over the page; the binding passes on only the button commands.
    m_binding.SetMessageHandler([this](unsigned message, uintptr_t wParam, intptr_t) {
        if (message == kWmCommand && m_commandHandler)
            m_commandHandler(static_cast<int>(wParam & 0xFFFF));
    });
}

CaptionSkin::~CaptionSkin() = default;

void CaptionSkin::SetCommandHandler(std::function<void(int command)> handler)
{
    m_commandHandler = std::move(handler);
}

bool CaptionSkin::Load(const std::string& configPath)
{
    const bool loaded = m_skin.Load(configPath, m_canvas.GetSurface());
    for (int i = 0; i < m_skin.GetBtnCount(); ++i)
        m_skin.SetButtonOwner(i, &m_binding);
    return loaded;
}

void CaptionSkin::ReloadImages(const std::string& themeFolder)
{
    m_skin.ReloadImages(themeFolder, m_canvas.GetSurface());
}

FrameSkinSizes CaptionSkin::Sizes()
{
    FrameSkinSizes sizes;
    for (int i = 4; i <= 9; ++i) {
        if (m_skin.HasImage(i)) {
            const ImageSprite& image = m_skin.GetImage(i);
            sizes.images[static_cast<std::size_t>(i - 4)] = SkinSize{image.Width(), image.Height()};
        }
    }
    for (int i = 0; i < m_skin.GetBtnCount(); ++i) {
        const ButtonSprite& button = m_skin.GetButton(i);
        sizes.buttons.push_back(SkinSize{button.Width(), button.Height()});
    }
    return sizes;
}

void CaptionSkin::Apply(const std::vector<SkinPlacement>& placements)
{
    for (const SkinPlacement& place : placements) {
        switch (place.kind) {
        case SkinElementKind::Piece:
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

bool CaptionSkin::FeedButtons(unsigned keyFlags, int x, int y, int skipped)
{
    bool hit = false;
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
