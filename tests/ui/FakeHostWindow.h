// A host window for tests: records what the drawing code asks of the real window.
#pragma once

#include <optional>
#include <vector>

#include "ui/window/HostWindow.h"

namespace telvara::testing {

struct PostedMessage {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const PostedMessage&) const = default;
};

class FakeHostWindow : public HostWindow {
public:
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        posted.push_back({message, wParam, lParam});
    }
    std::optional<Point> CursorPosition() const override { return cursor; }
    void PresentRects(const std::vector<Rect>& rects) override { presented.push_back(rects); }
    int ScaleFactor() const override { return scale; }

    std::vector<PostedMessage> posted;
    std::vector<std::vector<Rect>> presented;
    std::optional<Point> cursor;
    int scale = 1;
};

} // namespace telvara::testing
