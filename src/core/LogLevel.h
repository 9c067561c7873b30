#pragma once

#include <string_view>

// The seven levels of the process-wide log, lowest first.
enum class LogLevel { verbose, debug, info, warning, error, critical, fault };

// The word an entry shows for its level ("VERBOSE" ... "FAULT").
std::string_view logLevelWord(LogLevel level);
