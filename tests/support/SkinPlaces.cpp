// Where the main window's skin draws its caption buttons and leaves its caption band plain.
#include "tests/support/SkinPlaces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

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

// The main window's skin laid out for a window of width x height as the window lays it out, from
// the installation's spriteConfig.ini and images; none when the skin cannot be read.
std::optional<std::vector<SkinPlacement>> SkinLayout(const std::filesystem::path& installFolder, int width, int height)
{
    SpriteConfig config;
    if (!config.Load((installFolder / "spriteConfig.ini").string()))
        return std::nullopt;
    const std::filesystem::path images = installFolder / "images" / config.SkinFolder();
    FrameSkinSizes sizes;
    for (size_t index = 4; index < config.Images().size() && index - 4 < sizes.images.size(); ++index)
        sizes.images[index - 4] = PngSize(images / config.Images()[index].path);
    // A button image holds its states side by side; the button is one state wide.
    for (const ButtonEntry& entry : config.Buttons()) {
        std::optional<SkinSize> size = PngSize(images / entry.path);
        if (size && entry.stateCount > 0)
            size->width /= entry.stateCount;
        sizes.buttons.push_back(size);
    }
    return FrameSkinPlacements(width, height, sizes, FrameParts::All);
}

} // namespace

std::optional<ScreenPlace> CaptionButtonPlace(const std::filesystem::path& installFolder, CaptionButton button,
                                              int width, int height)
{
    const auto layout = SkinLayout(installFolder, width, height);
    if (!layout)
        return std::nullopt;
    for (const SkinPlacement& place : *layout) {
        if (place.kind == SkinElementKind::Button && place.index == static_cast<int>(button))
            return ScreenPlace{place.x, place.y, place.width, place.height};
    }
    return std::nullopt;
}

std::optional<ScreenPlace> CaptionStretchPlace(const std::filesystem::path& installFolder, int width, int height)
{
    const auto layout = SkinLayout(installFolder, width, height);
    if (!layout)
        return std::nullopt;
    // The images and buttons in the band: those on its left half end the stretch on the left,
    // those on its right half on the right.
    int left = kSkinSideBorder;
    int right = width - kSkinSideBorder;
    for (const SkinPlacement& place : *layout) {
        if (place.kind == SkinElementKind::Piece || place.y >= kSkinCaptionHeight)
            continue;
        if (place.x + place.width / 2 < width / 2)
            left = std::max(left, place.x + place.width);
        else
            right = std::min(right, place.x);
    }
    if (right - left < 2)
        return std::nullopt;
    return ScreenPlace{left, 0, right - left, kSkinCaptionHeight};
}

ScreenPlace MainPageOrigin()
{
    return ScreenPlace{kSkinSideBorder, kSkinCaptionHeight, 0, 0};
}

} // namespace telvara::testing
