// What the journeys on Wayland compositors share: the preloaded Xlib call recorder, environment
// variables held for a journey, and the colours counted in a compositor's screenshot.
#pragma once

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "tests/e2e/E2eSupport.h"

namespace telvara::e2e {

inline std::string RecorderLibrary()
{
    return std::string(TELVARA_BINARY_DIR) + "/libx11-call-recorder.so";
}

// Expects that the client never entered Xlib, and that the recorder that would have written each
// entry into callLog was loaded into the client.
inline void ExpectNoXlibCall(pid_t client, const fs::path& callLog)
{
    EXPECT_NE(ReadText("/proc/" + std::to_string(client) + "/maps").find("libx11-call-recorder.so"), std::string::npos)
        << "the recorder was not loaded into the client";
    EXPECT_EQ(ReadText(callLog), "") << "the client called Xlib on Wayland";
}

// Sets an environment variable for the life of the holder and puts the old value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// How many pixels of a PNG file have exactly that colour, from ImageMagick's histogram, whose
// lines read "  440382: (29,53,87,255) #1D3557FF srgba(29,53,87,1)"; -1 when it cannot be read.
inline long PixelsOfColour(const fs::path& picture, const Rgb& colour)
{
    const auto histogram = CommandOutput("convert '" + picture.string() + "' -format %c histogram:info:- 2>/dev/null");
    if (!histogram)
        return -1;
    const std::string channels =
        "(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
    std::istringstream lines(*histogram);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(channels);
        if (at != std::string::npos && (line[at + channels.size()] == ',' || line[at + channels.size()] == ')'))
            return std::stol(line.substr(0, line.find(':')));
    }
    return 0;
}

// The demo main page's panels are white; the compositors' desktops have no white at all.
inline constexpr Rgb kWhite{255, 255, 255};

} // namespace telvara::e2e
