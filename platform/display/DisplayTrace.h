#pragma once
// Trace lines built with stream syntax, for the display and GL code.

#include <sstream>

#include "runtime/Trace.h"

#define PTRACE(expr)                                  \
    do {                                              \
        std::ostringstream ptrace_os_;                \
        ptrace_os_ << expr;                           \
        ::runtime::trace(__FILE__, __LINE__, ptrace_os_.str()); \
    } while (0)
