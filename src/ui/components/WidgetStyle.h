#pragma once

#include <QProxyStyle>

// The widgets' style: Fusion, with the outlines of text fields, check boxes, push buttons and combo
// boxes in the palette's edge colour (YorvPalette::edge) instead of Fusion's window colour darkened
// by 40 %, which on a dark window is hardly darker than the window itself; the focus ring of a text
// field and a check box in the focus colour (YorvPalette::focusEdge) instead of Fusion's darkened
// highlight, which is as faint on a dark window; and the disabled titles
// of buttons and combo boxes moved until they read on the lighter fill Fusion paints them with.
class WidgetStyle : public QProxyStyle {
    Q_OBJECT

public:
    WidgetStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
