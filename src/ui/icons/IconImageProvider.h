#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

// The "icons" image provider of the shared QML engine: "image://icons/<name>" shows the named icon
// of IconLibrary; "image://icons/<name>?tint=<colour>" tints its monochrome parts (a colour name,
// or hexadecimal digits with or without '#', which QML writes as %23). The Image's sourceSize sets
// the rendered size; without one the icon renders at its natural size.
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    struct Request {
        QString name;
        QColor tint;
    };
    static Request parse(const QString& id);
};
