// Where the main window's skinned caption buttons are drawn.
#include "tests/support/SkinPlaces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "mainwnd/logic/FrameLayout.h"
#include "ui/skin/SpriteConfig.h"

namespace telvara::testing {

namespace {

// The width and height a PNG file's header gives; none for anything else.
std::optional<SkinSize> PngSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()))
        return std::nullopt;
    const auto bigEndian = [&](size_t at) {
        return static_cast<int>((std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
                                (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]});
    };
    return SkinSize{bigEndian(16), bigEndian(20)};
}

} // namespace

std::optional<ScreenPlace> CaptionButtonPlace(const std::filesystem::path& installFolder, CaptionButton button,
                                              int width, int height)
{
    SpriteConfig config;
    if (!config.Load((installFolder / "spriteConfig.ini").string()))
        return std::nullopt;
    // A button image holds its states side by side; the button is one state wide.
    FrameSkinSizes sizes;
    for (const ButtonEntry& entry : config.Buttons()) {
        std::optional<SkinSize> size = PngSize(installFolder / "images" / config.SkinFolder() / entry.path);
        if (size && entry.stateCount > 0)
            size->width /= entry.stateCount;
        sizes.buttons.push_back(size);
    }
    for (const SkinPlacement& place : FrameSkinPlacements(width, height, sizes, FrameParts::All)) {
        if (place.kind == SkinElementKind::Button && place.index == static_cast<int>(button))
            return ScreenPlace{place.x, place.y, place.width, place.height};
    }
    return std::nullopt;
}

ScreenPlace MainPageOrigin()
{
    return ScreenPlace{kSkinSideBorder, kSkinCaptionHeight, 0, 0};
}

} // namespace telvara::testing
