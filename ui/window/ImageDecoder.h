// Loading image files into premultiplied ARGB32 cairo surfaces, chosen by file extension.
#pragma once

#include <string>

#include "platform/CairoHolders.h"

namespace telvara {

enum ImageType : int {
    kImageByExtension = 0,
    kImageBmp = 1,
    kImageTga = 2,
    kImagePng = 3,
    kImageJpg = 4,
};

// The type named by the last four characters of path, compared without case; 0 when none fits.
ImageType ImageTypeFromPath(const std::string& path);

// Decodes the file. Type 0 takes the type from the extension; types 0 and 1 are read as BMP,
// type 3 as PNG. TGA and JPEG are recognised but not decoded: they, and every failure, give null.
SurfacePtr DecodeImageFile(const std::string& path, int type);

} // namespace telvara
