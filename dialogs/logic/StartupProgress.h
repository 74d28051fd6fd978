// The start-up page's progress display: the text and fraction handed to the page's progress bar.
#pragma once

#include <optional>
#include <string>

namespace telvara {

inline constexpr const char* kStartupInitialText = "正在装载数据......";
inline constexpr const char* kStartupLoadingFormat = "正在加载....%d%%";
inline constexpr const char* kStartupDoneText = "装载完成...";

struct ProgressUpdate {
    std::string text;
    std::string fraction; // a decimal text such as "0.37" or "1"
};

// Holds the display text between progress reports; it starts as kStartupInitialText.
class StartupProgress {
public:
    // The update for one progress report, or none when progress or progressMax is not above 0.
    // Below the maximum the text shows the whole percent and the fraction is percent / 100; at
    // or above it the text is kStartupDoneText and the fraction "1".
    std::optional<ProgressUpdate> Advance(long long progress, long long progressMax);

    const std::string& Text() const { return m_text; }
    // The update of the latest report that gave one, for a page that could not show it then.
    const std::optional<ProgressUpdate>& Latest() const { return m_latest; }

private:
    std::string m_text = kStartupInitialText;
    std::optional<ProgressUpdate> m_latest;
};

// A fraction written with default stream formatting (six significant digits): 0.37, 1, 0.05.
std::string FormatFraction(double fraction);

} // namespace telvara
