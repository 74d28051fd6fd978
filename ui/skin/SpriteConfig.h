// A parsed sprite configuration file: the skin folder and the image, text and button entries.
#pragma once

#include <string>
#include <vector>

#include "ui/skin/SpriteEntry.h"

namespace telvara {

// Counts above this are taken as this many, so that a damaged file cannot exhaust memory.
inline constexpr int kMaxSpriteEntries = 1024;

class SpriteConfig {
public:
    // Reads the file: "Skin" SkinPath, the "SetCount" counts and as many sections img1..,
    // txt1.., btn1.. as the counts say. A negative count gives no entries. False when the file
    // cannot be opened for reading; a read-only file is read like any other.
    bool Load(const std::string& path);

    int GetImgCount() const { return static_cast<int>(m_images.size()); }
    int GetTxtCount() const { return static_cast<int>(m_texts.size()); }
    int GetBtnCount() const { return static_cast<int>(m_buttons.size()); }

    const std::string& SkinFolder() const { return m_skinFolder; }
    const std::vector<ImageEntry>& Images() const { return m_images; }
    const std::vector<TextEntry>& Texts() const { return m_texts; }
    const std::vector<ButtonEntry>& Buttons() const { return m_buttons; }

private:
    std::string m_skinFolder;
    std::vector<ImageEntry> m_images;
    std::vector<TextEntry> m_texts;
    std::vector<ButtonEntry> m_buttons;
};

} // namespace telvara
