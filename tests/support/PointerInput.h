// Input through the X server with xdotool, as a user's pointer and keys arrive.
#pragma once

#include <cstdlib>
#include <string>

namespace telvara::testing {

// Runs xdotool with these arguments; its exit status.
inline int Xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// Moves the pointer to (x, y) on the screen and clicks the given button once.
inline bool ClickAt(int x, int y, int button = 1)
{
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button)) ==
           0;
}

} // namespace telvara::testing
