#pragma once

#include <QString>

// Prints one status line on standard output (not the log file), flushed at once.
void printStatusLine(const QString& line);
