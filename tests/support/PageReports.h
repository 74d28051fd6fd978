// Where a page served by the demo service reported drawing its named elements.
#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "tests/support/ScreenPlace.h"

namespace telvara::testing {

// The last place that page reported for its element id in a demo service's log (its
// "page-place <page> <id> <x> <y> <width> <height>" lines), in the page's pixels from its
// top-left corner; none until the page reported the element drawn with an area.
inline std::optional<ScreenPlace> ReportedPagePlace(const std::string& serviceLog, const std::string& page,
                                                    const std::string& id)
{
    std::optional<ScreenPlace> place;
    std::istringstream lines(serviceLog);
    std::string line;
    const std::string marker = "page-place " + page + " " + id + " ";
    while (std::getline(lines, line)) {
        if (line.rfind(marker, 0) != 0)
            continue;
        ScreenPlace reported;
        std::istringstream numbers(line.substr(marker.size()));
        if (numbers >> reported.x >> reported.y >> reported.width >> reported.height)
            place = reported;
    }
    if (place && (place->width <= 0 || place->height <= 0))
        return std::nullopt;
    return place;
}

} // namespace telvara::testing
