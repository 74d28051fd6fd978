// Parsing the sprite configuration file through the profile reader.
#include "ui/skin/SpriteConfig.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "diag/Report.h"
#include "platform/files/Profile.h"

namespace telvara {

namespace {

// The count is clamped to 0..kMaxSpriteEntries. For example, 5000 becomes 1024 with a trace
// message, and -3 becomes 0 silently.
int EntryCount(const std::string& path, const char* key)
{
    const int count = profile::GetInt(path, "SetCount", key, 0);
    if (count > kMaxSpriteEntries) {
        Report(ReportLevel::Trace, "%s: %s=%d is more than %d entries; the rest are ignored\n", path.c_str(), key,
               count, kMaxSpriteEntries);
        return kMaxSpriteEntries;
    }
    return std::max(count, 0);
}

std::string Text(const std::string& path, const std::string& section, const char* key, const char* fallback = "")
{
    return profile::GetString(path, section, key, fallback);
}

int Number(const std::string& path, const std::string& section, const char* key, int fallback)
{
    return profile::GetInt(path, section, key, fallback);
}

// Out-of-range colour values wrap rather than clamp: 256 becomes 0 and 300 becomes 44.
uint8_t LowByte(int value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

} // namespace

bool SpriteConfig::Load(const std::string& path)
{
    // Reading is all this needs: a file the user may not write (a system-wide installation) is
    // still the skin, so it is probed for reading only.
    std::error_code error;
    // A directory is refused before the open probe. The error_code keeps is_directory from
    // throwing, and an error counts as "not a directory".
    if (std::filesystem::is_directory(path, error) || !std::ifstream(path, std::ios::binary).is_open())
        return false;

    m_skinFolder = Text(path, "Skin", "SkinPath");
    // assign replaces the whole vectors, so no entries from an earlier Load survive a second one.
    m_images.assign(EntryCount(path, "ImgCount"), ImageEntry{});
    m_texts.assign(EntryCount(path, "TxtCount"), TextEntry{});
    m_buttons.assign(EntryCount(path, "BtnCount"), ButtonEntry{});

    for (size_t i = 0; i < m_images.size(); ++i) {
        // Sections are numbered from 1, so entry 0 reads [img1], [txt1] or [btn1].
        const std::string section = "img" + std::to_string(i + 1);
        ImageEntry& e = m_images[i];
        e.path = Text(path, section, "path");
        e.description = Text(path, section, "desc");
        e.bltType = Number(path, section, "bltType", kImagePlain);
        e.blitMode = Number(path, section, "rop", kBlitAlphaBlend);
        e.x = Number(path, section, "posX", 0);
        e.y = Number(path, section, "posY", 0);
        e.stateCount = Number(path, section, "stateCount", 1);
        e.currentState = Number(path, section, "currentState", 0);
        e.zOrder = Number(path, section, "zorder", 1);
        // Visibility defaults to 0, so an entry without the key is hidden. Any nonzero value shows
        // it.
        e.visible = Number(path, section, "visible", 0) != 0;
    }
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const std::string section = "txt" + std::to_string(i + 1);
        TextEntry& e = m_texts[i];
        e.text = Text(path, section, "tex");
        e.fontFace = Text(path, section, "fontType", "宋体");
        e.description = Text(path, section, "desc");
        e.x = Number(path, section, "posX", 0);
        e.y = Number(path, section, "posY", 0);
        e.height = Number(path, section, "height", 12);
        e.weight = Number(path, section, "weight", 400);
        const uint8_t red = LowByte(Number(path, section, "colorR", 255));
        const uint8_t green = LowByte(Number(path, section, "colorG", 255));
        const uint8_t blue = LowByte(Number(path, section, "colorB", 255));
        // The three bytes are packed as 0x00BBGGRR, so the default white is 0x00FFFFFF.
        e.colour = Rgb(red, green, blue);
        e.zOrder = Number(path, section, "zorder", 1);
        e.visible = Number(path, section, "visible", 0) != 0;
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const std::string section = "btn" + std::to_string(i + 1);
        ButtonEntry& e = m_buttons[i];
        e.path = Text(path, section, "path");
        e.description = Text(path, section, "desc");
        e.x = Number(path, section, "posX", 0);
        e.y = Number(path, section, "posY", 0);
        e.stateCount = Number(path, section, "stateCount", 1);
        // A missing ctrlId keeps the default, which Skin::Load then renumbers by the button's
        // place in the file.
        e.controlId = Number(path, section, "ctrlId", kDefaultButtonCommand);
        e.blitMode = Number(path, section, "rop", kBlitAlphaBlend);
        e.zOrder = Number(path, section, "zorder", 1);
        e.visible = Number(path, section, "visible", 0) != 0;
    }
    return true;
}

} // namespace telvara
