#pragma once

#include <QCache>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// The app's own icons and artwork by name: tray images, Wi-Fi images, symbols and pictures, drawn
// as SVG on a 24-unit grid (the artwork on its own canvas) and rendered at any size.
//
// Monochrome parts are drawn in "currentColor": a tint replaces it (any opaque colour; its alpha is
// ignored); without a tint they take the drawing's own default colour (its root `color`, else
// black). Parts with a colour of their own keep it. Some names are composed of layers in code: the
// Wi-Fi row images "Wifi{Connected,Known,Available}<band>Strength[Insecure]" are the band's bars
// with a lock for a secured network, the connected ones in the product blue.
//
// An unknown name logs one warning (once per name) and gives the fallback icon; it never fails.
// Rendered images are cached; image() may be called from any thread, icon() from the GUI thread.
class IconLibrary {
public:
    static IconLibrary& shared();

    // The name of the icon shown for an unknown name.
    static QString fallbackName();
    // Appended to a wide icon's name (a Wi-Fi row's bars and lock), the name of its square form.
    static QString squareSuffix() { return QStringLiteral("InASquare"); }

    bool contains(const QString& name) const;
    QStringList names() const; // sorted

    // The icon's canvas in drawing units (24 x 24 for symbols); the fallback's for an unknown name.
    QSizeF naturalSize(const QString& name) const;

    // The icon drawn to fit `size` keeping its aspect ratio (one dimension 0 or less follows the
    // other; an empty size gives the natural size, one unit a pixel).
    QImage image(const QString& name, const QSize& size, const QColor& tint = {});

    // Draws the icon, fitted into `target` keeping its aspect ratio and centred, with the painter's
    // own transformation (for painting over or beside other drawing, as a tray icon does).
    void paint(QPainter* painter, const QRectF& target, const QString& name, const QColor& tint = {});

    // A QIcon that renders the SVG at whatever size it is asked for (disabled: at 40 % opacity).
    QIcon icon(const QString& name, const QColor& tint = {});

    IconLibrary(const IconLibrary&) = delete;
    IconLibrary& operator=(const IconLibrary&) = delete;

private:
    struct Layer {
        QString file;   // drawing name under the icons' resource folder, without ".svg"
        QRectF rect;    // where it sits on the canvas, in units
        QString colour; // a fixed colour for its currentColor, or empty for the tint
    };
    struct Entry {
        QSizeF canvas;
        QList<Layer> layers;
    };

    IconLibrary();
    void addDrawings();
    void addWifiRowImages();
    const Entry& entry(const QString& name); // logs an unknown name once; caller holds mutex_
    QByteArray drawing(const QString& file, const QString& colour); // caller holds mutex_
    void drawLayers(QPainter* painter, const QRectF& target, const Entry& icon,
                    const QString& tint); // holds mutex_

    QHash<QString, Entry> entries_;
    QHash<QString, QByteArray> sources_;     // file -> SVG text
    QHash<QString, QString> defaultColours_; // file -> its root colour, "#000000" when none
    QSet<QString> reportedUnknown_;
    QCache<QString, QImage> images_;
    QHash<QString, QIcon> icons_;
    mutable QMutex mutex_;
};
