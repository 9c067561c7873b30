/*
 * Lists the texts of the first visible Qt Quick window whose whole title matches: list picks the
 * window, and addTexts recurses through its items, appending to one shared byte array.
 */
#include "WindowTexts.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

namespace {
void addTexts(QQuickItem* item, QByteArray& lines) {
    // Ends the whole branch: a child of a transparent item still has its own opacity of 1, so it
    // must not be reached.
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    if (item->inherits("QQuickText")) {
        const QPointF middle = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
        // A one-element array, so that the text goes out as a JSON string.
        const QByteArray text =
            QJsonDocument(QJsonArray{item->property("text").toString()}).toJson(QJsonDocument::Compact);
        // Cutting the array's brackets turns ["Copy"] into "Copy"; escapes stay, so a line break
        // inside a text cannot split its line.
        lines += QByteArray::number(qRound(middle.x())) + ' ' + QByteArray::number(qRound(middle.y())) + ' ' +
                 text.mid(1, text.size() - 2) + '\n';
    }
    for (QQuickItem* child : item->childItems()) {
        addTexts(child, lines);
    }
}
} // namespace

QByteArray WindowTexts::list(const QString& title) {
    const QRegularExpression wanted(QRegularExpression::anchoredPattern(title));
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible() || !wanted.match(quick->title()).hasMatch()) {
            continue;
        }
        QByteArray lines;
        addTexts(quick->contentItem(), lines);
        return lines;
    }
    return "no window " + title.toUtf8() + '\n';
}
