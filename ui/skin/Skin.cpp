// Building the skin's sprites from its configuration, indexed access, theme reloads and tiling.
#include "ui/skin/Skin.h"

#include "diag/Report.h"
#include "ui/skin/AssertionReport.h"
#include "ui/skin/SkinPaths.h"
#include "ui/window/Renderer.h"
#include "ui/window/Surface.h"

namespace telvara {

// The default images folder is the program folder plus "images/".
Skin::Skin() : Skin(ImagesFolder()) {}

Skin::Skin(std::string imagesFolder) : m_imagesFolder(std::move(imagesFolder)) {}

// The images stay with the renderer, which may already be gone when the skin is destroyed.
Skin::~Skin() = default;

void Skin::Clear()
{
    // Handles are released only when a surface was set by a successful Load.
    if (m_surface) {
        for (size_t i = 0; i < m_images.size(); ++i) {
            // A tiled sprite shows the image made by BuildTiledImage, not its source in
            // m_imageIds, so that image is released separately here.
            if (m_config.Images()[i].bltType == kImageTiled && m_images[i]->Image() != kNoHandle)
                m_surface->ReleaseImage(m_images[i]->Image());
        }
        for (int id : m_imageIds)
            m_surface->ReleaseImage(id);
        for (int id : m_buttonImageIds)
            m_surface->ReleaseImage(id);
    }
    m_images.clear();
    m_texts.clear();
    m_buttons.clear();
    m_imageIds.clear();
    m_fontIds.clear();
    m_buttonImageIds.clear();
    // With an empty config all counts become 0, so indexed access afterwards reports and returns
    // the spare sprites.
    m_config = SpriteConfig{};
    m_surface = nullptr;
}

std::string Skin::FileOf(const std::string& skinFolder, const std::string& path) const
{
    return SkinImagePath(m_imagesFolder, skinFolder, path);
}

bool Skin::Load(const std::string& configPath, Surface& surface)
{
    SpriteConfig config;
    // The file is parsed into a local before Clear, so a file that fails to load leaves the
    // current skin and its sprites unchanged.
    if (!config.Load(configPath))
        return false;
    Clear();
    m_config = std::move(config);
    m_surface = &surface;
    const std::string& folder = m_config.SkinFolder();

    // m_imageIds and m_images grow by one per entry, even for non-plain entries. Index i of both
    // therefore always matches entry i of the config.
    for (const ImageEntry& entry : m_config.Images()) {
        m_imageIds.push_back(surface.LoadImage(FileOf(folder, entry.path)));
        auto& sprite = *m_images.emplace_back(std::make_unique<ImageSprite>());
        surface.AddSprite(sprite, entry.zOrder);
        // A non-plain entry gets a sprite on the surface but no image, state or position here.
        // BuildTiledImage fills in a tiled entry later.
        if (entry.bltType != kImagePlain)
            continue;
        sprite.SetImage(m_imageIds.back(), entry.stateCount);
        sprite.SetState(entry.currentState);
        sprite.SetBlitMode(entry.blitMode);
        sprite.SetPosition(entry.x, entry.y);
        // An image that could not be loaded leaves its sprite hidden.
        sprite.SetVisible(entry.visible && m_imageIds.back() != kNoHandle);
    }
    for (const TextEntry& entry : m_config.Texts()) {
        m_fontIds.push_back(surface.CreateFont(entry.height, 0, 0, entry.weight, entry.fontFace));
        auto& sprite = *m_texts.emplace_back(std::make_unique<TextSprite>());
        surface.AddSprite(sprite, entry.zOrder);
        sprite.SetFont(m_fontIds.back());
        sprite.SetColour(entry.colour);
        sprite.SetText(entry.text);
        sprite.SetPosition(entry.x, entry.y);
        sprite.SetVisible(entry.visible);
    }
    for (size_t k = 0; k < m_config.Buttons().size(); ++k) {
        const ButtonEntry& entry = m_config.Buttons()[k];
        m_buttonImageIds.push_back(surface.LoadImage(FileOf(folder, entry.path)));
        auto& button = *m_buttons.emplace_back(std::make_unique<ButtonSprite>());
        surface.AddSprite(button, entry.zOrder);
        button.SetImage(m_buttonImageIds.back(), entry.stateCount);
        button.SetBlitMode(entry.blitMode);
        // Buttons always map normal, hover, pressed and disabled to image states 0, 1, 2 and 3.
        button.SetStates(0, 1, 2, 3);
        // Buttons left at the default id are numbered by their place in the file.
        button.SetCommandId(entry.controlId == kDefaultButtonCommand ? kDefaultButtonCommand + static_cast<int>(k)
                                                                     : entry.controlId);
        button.SetPosition(entry.x, entry.y);
        // A button whose image failed to load is kept hidden, so it cannot be clicked.
        button.SetVisible(entry.visible && m_buttonImageIds.back() != kNoHandle);
    }
    return true;
}

ImageSprite& Skin::GetImage(int img_id)
{
    // Out-of-range indices return a spare sprite that belongs to no surface, so callers can keep
    // using the reference.
    if (!HasImage(img_id)) {
        ReportAssertion("img_id < GetSpriteConfig().GetImgCount()", "public\\skin\\skin", 521);
        return m_spareImage;
    }
    return *m_images[img_id];
}

TextSprite& Skin::GetText(int txt_id)
{
    if (txt_id < 0 || txt_id >= GetTxtCount()) {
        ReportAssertion("txt_id < GetSpriteConfig().GetTxtCount()", "public\\skin\\skin", 527);
        return m_spareText;
    }
    return *m_texts[txt_id];
}

ButtonSprite& Skin::GetButton(int btn_id)
{
    if (!HasButton(btn_id)) {
        ReportAssertion("btn_id < GetSpriteConfig().GetBtnCount()", "public\\skin\\skin", 533);
        return m_spareButton;
    }
    return *m_buttons[btn_id];
}

ButtonSprite& Skin::SetButtonOwner(int btn_id, HostWindow* window)
{
    // For an invalid index the owner is not stored anywhere; the spare button is returned
    // unchanged.
    if (!HasButton(btn_id)) {
        ReportAssertion("btn_id < GetBtnCount()", "public\\skin\\skin", 590);
        return m_spareButton;
    }
    m_buttons[btn_id]->SetOwner(window);
    return *m_buttons[btn_id];
}

int Skin::Reload(int current, const std::string& skinFolder, const std::string& path, Surface& surface)
{
    // On failure the old handle is returned, so the stored handle always stays valid.
    const std::string file = FileOf(skinFolder, path);
    const int replacement = surface.LoadImage(file);
    if (replacement == kNoHandle) {
        Report(ReportLevel::Trace, "skin: %s cannot be loaded; the current image stays\n", file.c_str());
        return current;
    }
    // The current image is released only after the replacement loaded.
    surface.ReleaseImage(current);
    return replacement;
}

void Skin::ReloadImages(const std::string& skinFolder, Surface& surface)
{
    for (size_t i = 0; i < m_imageIds.size(); ++i) {
        // Entries whose image failed at Load are skipped, so a theme switch never brings them in,
        // even when the new folder has the file.
        if (m_imageIds[i] == kNoHandle)
            continue;
        const ImageEntry& entry = m_config.Images()[i];
        m_imageIds[i] = Reload(m_imageIds[i], skinFolder, entry.path, surface);
        // A tiled sprite keeps showing its last built image until BuildTiledImage runs again with
        // the new source.
        if (entry.bltType == kImagePlain)
            m_images[i]->SetImage(m_imageIds[i], entry.stateCount);
    }
    for (size_t k = 0; k < m_buttonImageIds.size(); ++k) {
        if (m_buttonImageIds[k] == kNoHandle)
            continue;
        const ButtonEntry& entry = m_config.Buttons()[k];
        m_buttonImageIds[k] = Reload(m_buttonImageIds[k], skinFolder, entry.path, surface);
        m_buttons[k]->SetImage(m_buttonImageIds[k], entry.stateCount);
    }
}

bool Skin::BuildTiledImage(int img_id, int width, int height, Surface& surface, int x, int y)
{
    if (!HasImage(img_id))
        return false;
    const ImageEntry& entry = m_config.Images()[img_id];
    const int source = m_imageIds[img_id];
    if (entry.bltType == kImageTiled && source != kNoHandle) {
        ImageSprite& sprite = *m_images[img_id];
        // The previously built tiled image is released first, so repeated calls do not pile up
        // images.
        if (sprite.Image() != kNoHandle)
            surface.ReleaseImage(sprite.Image());
        // If the blank image cannot be created, the sprite gets that failed handle and nothing is
        // drawn.
        const int tiled = surface.CreateBlankImage(width, height);
        sprite.SetImage(tiled, 1);
        sprite.SetPosition(x, y);
        auto size = surface.ImageSize(source);
        if (tiled != kNoHandle && size && size->width > 0 && size->height > 0) {
            const Rect whole{0, 0, size->width, size->height};
            // The extra copy from <= covers the remainder. For example, width 100 with a 30-pixel
            // tile gives columns at 0, 30, 60 and 90, the last one cut off at the edge.
            for (int i = 0; i <= width / size->width; ++i)
                for (int j = 0; j <= height / size->height; ++j)
                    surface.DrawImage(tiled,
                                      Rect::FromSize(i * size->width, j * size->height, size->width, size->height),
                                      source, whole, BlitRecord{kBlitOpaque, 255, 0});
        }
    }
    // EndDrawing runs and true is returned even for a non-tiled entry or a missing source, where
    // nothing was drawn.
    surface.EndDrawing();
    return true;
}

} // namespace telvara
