#pragma once
// Trace output: one line "File:line: message" on standard output, through one
// function. Tests install a sink to capture the lines.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

using TraceSink = std::function<void(const std::string& line)>;

// Writes "<file stem>:<line>: <message>".
void trace(std::string_view file, int line, std::string_view message);
// Replaces the sink (null restores standard output); returns the previous one.
TraceSink setTraceSink(TraceSink sink);

// How many lines have been traced so far (by any thread), whichever sink took them.
std::uint64_t traceCount() noexcept;

// The file name without folders and extension, as trace lines show it.
std::string_view traceFileName(std::string_view path) noexcept;

}  // namespace runtime

#define QTRACE(message) ::runtime::trace(__FILE__, __LINE__, (message))
