#pragma once

#include <QProxyStyle>

// The widgets' style: Fusion, with the outlines of text fields and check boxes in the palette's
// edge colour (YorvPalette::edge) instead of Fusion's window colour darkened by 40 %, which on a dark
// window is hardly darker than the window itself.
class WidgetStyle : public QProxyStyle {
    Q_OBJECT

public:
    WidgetStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
