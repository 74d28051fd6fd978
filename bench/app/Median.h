// The median of a list of figures: whole-process runs are noisy, and one slow run must not move
// the figure a benchmark reports.
#pragma once

#include <algorithm>
#include <vector>

namespace telvara::testing {

// The middle value (the mean of the two middle values for an even count); 0 for no values.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace telvara::testing
