/*
 * Reads and writes the clipboard through Qt, so a QGuiApplication must exist first; text() is
 * empty when the clipboard holds no text.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

Clipboard::Clipboard(QObject* parent)
    : QObject(parent) {}

void Clipboard::copy(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

QString Clipboard::text() const {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}
