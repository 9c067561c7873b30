#pragma once

#include "StatusDots.h"

#include <QIconEngine>
#include <QString>

// Paints the tray icon at whatever size the tray asks: the named image ("tray" drawn at 20/25 of
// the box, every other image filling it) with its one-colour parts in the glyph colour (one that
// reads on the panel, TrayGlyphColour), then the state dots in their own colours, ringed in the glyph
// colour (1/25 of the box) so that each reads on the panel whatever its own colour. A dot is 6/25 of the box
// wide; the Haverel dot's corner sits at 80 % of the width and 53 % of the height from the bottom, the
// blocked-address dot's at 80 % and 30 %, so the blocked dot is the lower one.
class TrayIconEngine : public QIconEngine {
public:
    TrayIconEngine(QString imageName, StatusDots dots, QColor glyphColour = {});

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("orbel-tray"); }

    // The dot rectangles inside a box (tests read them).
    static QRectF haverelDotRect(const QRectF& box);
    static QRectF blockedDotRect(const QRectF& box);
    static QColor dotColour(HaverelState state);

private:
    QString imageName_;
    StatusDots dots_;
    QColor glyphColour_;
};
