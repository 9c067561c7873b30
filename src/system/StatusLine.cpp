/*
 * Flushing matters when standard output is a pipe, which is block-buffered.
 */
#include "StatusLine.h"

#include <cstdio>

void printStatusLine(const QString& line) {
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}
