#pragma once
// Captures trace lines for the lifetime of the object.

#include <string>
#include <vector>

#include "runtime/Trace.h"

namespace testsupport {

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Whole lines, "File:line: message".
    const std::vector<std::string>& lines() const { return lines_; }
    // The message parts, without "File:line: ".
    std::vector<std::string> messages() const;
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    runtime::TraceSink previous_;
};

}  // namespace testsupport
