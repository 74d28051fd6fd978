// The entries of a sprite configuration file: images, texts and buttons with their defaults.
#pragma once

#include <string>

#include "ui/window/BlitRecord.h"

namespace telvara {

inline constexpr int kDefaultButtonCommand = 7000;

// Blit types of image entries.
inline constexpr int kImagePlain = 0;
inline constexpr int kImageTiled = 2;

struct SpriteEntry {
    std::string description;
    int x = 0;
    int y = 0;
    int zOrder = 1;
    bool visible = false;
};

struct ImageEntry : SpriteEntry {
    int bltType = kImagePlain;
    int blitMode = kBlitAlphaBlend;
    std::string path;
    int stateCount = 1;
    int currentState = 0;
};

struct TextEntry : SpriteEntry {
    std::string text;
    std::string fontFace = "宋体";
    ColourRef colour = Rgb(255, 255, 255);
    int height = 12;
    int weight = 400;
};

struct ButtonEntry : SpriteEntry {
    std::string path;
    int blitMode = kBlitAlphaBlend;
    int controlId = kDefaultButtonCommand;
    int stateCount = 1;
};

} // namespace telvara
