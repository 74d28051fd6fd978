// Writes small PNG fixtures of any colour type and bit depth with libpng.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

namespace telvara::testing {

// Its fields go straight to png_set_IHDR, PLTE and tRNS. rows should hold height entries, each
// packed for the width, colour type and bit depth.
struct PngFixture {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<std::vector<png_byte>> rows; // packed as libpng expects for the type and depth
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS for a palette image
};

// Returns false when the file cannot be opened or libpng reports an error, and true once every row
// and the end chunk are written.
inline bool WritePng(const std::string& path, const PngFixture& fixture)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point. The handler frees both structs and
    // closes the file before returning false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS are written only when they are given, so an RGB fixture leaves both vectors
    // empty. tRNS gets no colour entry because it serves a palette.
    if (!fixture.palette.empty())
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    if (!fixture.paletteAlpha.empty())
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    // The header chunks must go out before the rows. libpng then gets exactly rows.size() rows,
    // one png_write_row call each.
    png_write_info(png, info);
    for (const auto& row : fixture.rows)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

} // namespace telvara::testing
