// Helpers for the user journeys: one X server, tray host, installation copy and demo service per
// journey, the client's windows found by name and size, screen pixels and the stored settings.
#pragma once

// gtest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>

#include "tests/app/ShellTestSupport.h"

#include <X11/Xutil.h>

namespace telvara::e2e {

using namespace shelltest;

inline constexpr auto kStartTimeout = 30s;
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;
// The demo settings ask for a 1024 x 700 main window; the start-up window is 596 x 293 less one
// pixel each way.
inline constexpr int kMainWidth = 1024;
inline constexpr int kMainHeight = 700;
inline constexpr int kSplashWidth = 595;
inline constexpr int kSplashHeight = 292;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
  int Sum() const { return r + g + b; }
  // Close enough to count as the same colour after anti-aliasing and gradients.
  bool Near(const Rgb& other, int tolerance = 24) const {
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance && std::abs(b - other.b) <= tolerance;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Reads what the screen shows, straight from the X server.
class ScreenReader {
 public:
  ScreenReader() : m_display(XOpenDisplay(nullptr)) {}
  ~ScreenReader() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;
  bool Open() const { return m_display != nullptr; }

  std::optional<Rgb> Pixel(int x, int y) {
    std::vector<Rgb> area = Area(x, y, 1, 1);
    if (area.empty()) return std::nullopt;
    return area.front();
  }
  // The pixels of a rectangle, row by row; empty when the rectangle is off the screen.
  std::vector<Rgb> Area(int x, int y, int width, int height) {
    std::vector<Rgb> pixels;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > kScreenWidth || y + height > kScreenHeight) {
      return pixels;
    }
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.reserve(static_cast<size_t>(width * height));
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const unsigned long value = XGetPixel(image, column, row);
        pixels.push_back(Rgb{static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                             static_cast<int>(value & 0xff)});
      }
    }
    XDestroyImage(image);
    return pixels;
  }
  // A window's title as UTF-8 (_NET_WM_NAME): the plain name of a window with a Chinese title
  // comes in another encoding.
  std::string WindowTitle(Window window) {
    const Atom property = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(m_display, window, property, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      if (type == utf8 && format == 8) title.assign(reinterpret_cast<const char*>(data), items);
      XFree(data);
    }
    return title;
  }
  // How many pixels of a rectangle are dark, as text is on a light field.
  int DarkPixels(int x, int y, int width, int height, int below = 330) {
    int count = 0;
    for (const Rgb& c : Area(x, y, width, height)) {
      if (c.Sum() < below) ++count;
    }
    return count;
  }

 private:
  Display* m_display;
};

// Runs a command line and returns its standard output, or none when it fails.
inline std::optional<std::string> CommandOutput(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0) return std::nullopt;
  return output;
}

inline std::string CtlPath() { return std::string(TELVARA_BINARY_DIR) + "/telvara-ctl"; }

// The settings as the client loads them, secrets deciphered, as key and value pairs.
inline std::map<std::string, std::string> StoredSettings(const fs::path& installFolder) {
  std::map<std::string, std::string> settings;
  const auto text = CommandOutput(CtlPath() + " settings '" + installFolder.string() + "' --show-secrets 2>/dev/null");
  if (!text) return settings;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) settings[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return settings;
}

inline std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Moves the pointer there and clicks the given button once.
inline bool ClickAt(int x, int y, int button = 1) {
  return Xdotool("mousemove " + Point(x, y) + " click " + std::to_string(button)) == 0;
}

// Saves a picture of the whole screen; used to leave evidence of a failed journey behind.
inline void SaveScreenshot(const fs::path& file) {
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  std::system(("import -window root '" + file.string() + "' >/dev/null 2>&1").c_str());
}

} // namespace telvara::e2e
