/*
 * Steps through Qt's grapheme boundaries and counts them, so an empty text gives 0.
 */
#include "GraphemeCount.h"

#include <QTextBoundaryFinder>

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}
