// Addresses of the local pages of the installation folder, including the two error pages.
#pragma once

#include <string>

namespace telvara {

// The folder of the local pages inside the installation folder.
inline constexpr const char* kLocalPageFolder = "Z2Urav/html/";

enum class ErrorPageSize { Full, Small };

// "file://" + installation folder + "Z2Urav/html/" + page. The folder part is percent-encoded
// (spaces, non-ASCII names); page is appended as it is, so it may carry a query.
std::string LocalPageAddress(const std::string& installFolder, const std::string& page);

// "404Error.html?C=" (or "404SmallError.html?C=") + the message percent-encoded as a query
// value, so any message arrives intact and the page can show it as text. A "$" of the message
// becomes the full-width sign U+FF04, so the address never reads as a page command.
std::string ErrorPageName(ErrorPageSize size, const std::string& message);

} // namespace telvara
