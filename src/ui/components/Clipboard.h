#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The desktop's clipboard for the screens (the clipboard selection, not the mouse selection).
class Clipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Clipboard(QObject* parent = nullptr);

    // Clears the clipboard, then puts text on it as plain text and nothing else.
    Q_INVOKABLE void copy(const QString& text);
    Q_INVOKABLE QString text() const;
};
