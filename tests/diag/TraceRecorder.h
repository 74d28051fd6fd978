// Records the trace lines the client writes while it lives.
#pragma once

#include <string>
#include <vector>

#include "diag/DebugLog.h"

namespace telvara {

class TraceRecorder : public TraceObserver {
public:
    TraceRecorder() : m_previous(SetTraceObserver(this)) {}
    ~TraceRecorder() override { SetTraceObserver(m_previous); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void OnTraceLine(const std::string& text) override { lines.push_back(text); }

    std::vector<std::string> lines;

private:
    TraceObserver* m_previous;
};

} // namespace telvara
