// Generates the application icon in the hicolor theme's sizes from the caption's logo mark.
//
// Usage: telvara-icon-art <icon theme folder> <icon name>
// Writes <folder>/hicolor/<n>x<n>/apps/<icon name>.png for n = 16 ... 256.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/skin-art/ArtCanvas.h"
#include "tools/skin-art/LogoMark.h"

namespace telvara::art {
namespace {

// The blue theme's colours, the default the client starts with.
const LogoColours kIconColours = {Hex(0x236BBC), Hex(0x174F93), Hex(0xFFB63B)};
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteIcon(int size, const std::string& path)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // The tile and its shadow, with half a unit of room on every side.
    const double extent = kLogoMarkSize + 2.5;
    cairo_scale(cr, size / extent, size / extent);
    DrawLogoMark(cr, kIconColours, 1.25, 0.5);
    return canvas.Save(path);
}

} // namespace
} // namespace telvara::art

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: telvara-icon-art <icon theme folder> <icon name>\n");
        return 2;
    }
    for (int size : telvara::art::kSizes) {
        const std::string folder =
            std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + argv[2] + ".png";
        if (!telvara::art::WriteIcon(size, path)) {
            std::fprintf(stderr, "telvara-icon-art: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
