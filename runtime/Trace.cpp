/*
 * Builds each trace line as text, counts it, and hands it to the installed sink or, without one,
 * to standard output.
 */
#include "runtime/Trace.h"

#include <atomic>
#include <cstdio>

namespace runtime {

namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}
std::atomic<std::uint64_t> traced{0};
}  // namespace

std::uint64_t traceCount() noexcept { return traced.load(std::memory_order_relaxed); }

// Folders go first, so their dots cut nothing; then the first dot ends the name: "a.b/Foo.inl.h"
// gives "Foo".
std::string_view traceFileName(std::string_view path) noexcept {
    auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    auto dot = path.find('.');
    if (dot != std::string_view::npos) path = path.substr(0, dot);
    return path;
}

void trace(std::string_view file, int line, std::string_view message) {
    std::string text;
    // 16 covers separators and newline (4) plus the longest int (11 characters).
    text.reserve(file.size() + message.size() + 16);
    text.append(traceFileName(file));
    text.push_back(':');
    text.append(std::to_string(line));
    text.append(": ");
    text.append(message);
    traced.fetch_add(1, std::memory_order_relaxed);
    if (auto& s = sink()) {
        s(text);
        return;
    }
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

TraceSink setTraceSink(TraceSink s) {
    // A moved-from function is left unspecified, so the assignment below must follow.
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace runtime
