#pragma once

// Forced into every file of the fuzz build (scripts/fuzz): clang 14 lacks the built-in that the
// standard library's std::source_location needs, which the log's call-site helpers use. This
// stands in for it there, with the file, function and line of the caller.
#include <source_location>

#ifndef __cpp_lib_source_location
namespace std {
struct source_location {
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             unsigned line = __builtin_LINE()) noexcept {
        source_location location;
        location.file_ = file;
        location.function_ = function;
        location.line_ = line;
        return location;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return 0; }

    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
} // namespace std
#endif
