/*
 * Replaces the trace sink with one that stores lines, and puts the previous sink back on
 * destruction, so nested captures must end in reverse order.
 */
#include "tests/support/TraceCapture.h"

namespace testsupport {

TraceCapture::TraceCapture() {
    previous_ = runtime::setTraceSink([this](const std::string& line) { lines_.push_back(line); });
}

TraceCapture::~TraceCapture() { runtime::setTraceSink(std::move(previous_)); }

std::vector<std::string> TraceCapture::messages() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        // "A.hx:12: hi" has its first colon at 4 and the next ": " at 7, leaving "hi"; a line
        // without both stays whole.
        auto first = l.find(':');
        auto second = first == std::string::npos ? std::string::npos : l.find(": ", first + 1);
        out.push_back(second == std::string::npos ? l : l.substr(second + 2));
    }
    return out;
}

bool TraceCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
