// The skin: sprites built on a surface from a sprite configuration file, with indexed access.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/skin/ButtonSprite.h"
#include "ui/skin/SpriteConfig.h"
#include "ui/window/ImageSprite.h"
#include "ui/window/TextSprite.h"

namespace telvara {

class HostWindow;
class Surface;

class Skin {
public:
    // Image files are looked up in the installation's images folder.
    Skin();
    explicit Skin(std::string imagesFolder);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Parses the file and builds its images, texts and buttons on the surface. False, with no
    // sprites, when the file cannot be read.
    bool Load(const std::string& configPath, Surface& surface);

    const SpriteConfig& GetSpriteConfig() const { return m_config; }
    int GetImgCount() const { return m_config.GetImgCount(); }
    int GetTxtCount() const { return m_config.GetTxtCount(); }
    int GetBtnCount() const { return m_config.GetBtnCount(); }

    // Indexed access. An index outside the counts is a programming error: it is reported and a
    // detached sprite that belongs to no surface is returned, so nothing is drawn or sent.
    ImageSprite& GetImage(int img_id);
    TextSprite& GetText(int txt_id);
    ButtonSprite& GetButton(int btn_id);
    const ButtonSprite& GetButton(int btn_id) const { return const_cast<Skin*>(this)->GetButton(btn_id); }
    bool HasImage(int img_id) const { return img_id >= 0 && img_id < GetImgCount(); }
    bool HasButton(int btn_id) const { return btn_id >= 0 && btn_id < GetBtnCount(); }
    // Sets the window whose coordinates the button's mouse tracking uses and that gets its command.
    ButtonSprite& SetButtonOwner(int btn_id, HostWindow* window);

    // Switches every loaded image and button to the same file in another skin folder. A file
    // missing from that folder keeps the image shown now. Texts are not touched.
    void ReloadImages(const std::string& skinFolder, Surface& surface);

    // Fills a new width x height image with copies of a tiled entry's source and shows it at
    // (x, y). False for an index outside the image count.
    bool BuildTiledImage(int img_id, int width, int height, Surface& surface, int x, int y);

    // The surface handle of an entry's source image, -1 when none.
    int ImageHandle(int img_id) const { return HasImage(img_id) ? m_imageIds[img_id] : -1; }
    int ButtonImageHandle(int btn_id) const { return HasButton(btn_id) ? m_buttonImageIds[btn_id] : -1; }

private:
    void Clear();
    std::string FileOf(const std::string& skinFolder, const std::string& path) const;
    // Loads the replacement first, so a failed load leaves the current image in place.
    int Reload(int current, const std::string& skinFolder, const std::string& path, Surface& surface);

    std::string m_imagesFolder;
    Surface* m_surface = nullptr;
    std::vector<int> m_imageIds;
    std::vector<int> m_fontIds;
    std::vector<int> m_buttonImageIds;
    std::vector<std::unique_ptr<ImageSprite>> m_images;
    std::vector<std::unique_ptr<TextSprite>> m_texts;
    std::vector<std::unique_ptr<ButtonSprite>> m_buttons;
    SpriteConfig m_config;

    ImageSprite m_spareImage;
    TextSprite m_spareText;
    ButtonSprite m_spareButton;
};

} // namespace telvara
