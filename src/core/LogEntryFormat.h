#pragma once

#include "LogLevel.h"

#include <QDateTime>
#include <QString>

#include <string>

// One entry of the log file: an empty line, the header line
// "yyyy-MM-dd @ HH:mm:ss.SSS LEVEL File:line" and the message on the lines after it,
// with all trailing white space removed and exactly one newline at the end.
std::string formatLogFileEntry(const QDateTime& localTime, LogLevel level, std::string_view sourceFile,
                               int line, std::string_view message);
// The same with the time already written ("yyyy-MM-dd @ HH:mm:ss.SSS"), appended to entry.
void appendLogFileEntry(std::string& entry, std::string_view stamp, LogLevel level,
                        std::string_view sourceFile, int line, std::string_view message);

// A message for a one-line-per-record destination (the console): every line after the first is
// marked as the record's continuation ("    | "), line breaks of any kind (\n, \r\n, \r) alike,
// and trailing white space goes from each line, so no line of a record reads as a record of its own.
std::string continuationMarked(std::string_view message);

// The source file's name without folder and extension ("src/api/APIClient.cpp" -> "APIClient").
std::string_view sourceFileBaseName(std::string_view path);
