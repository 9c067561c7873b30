#include "WidgetStyle.h"

#include "YorvPalette.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

WidgetStyle::WidgetStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void WidgetStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool focusRing = (option->state & State_HasFocus) &&
                           (element == PE_FrameLineEdit || (option->state & State_KeyboardFocusChange));
    if ((element != PE_FrameLineEdit && element != PE_IndicatorCheckBox) || focusRing) {
        return;
    }
    // Drawn again over Fusion's outline, where Fusion draws it.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(YorvPalette::edge(option->palette));
    if (element == PE_FrameLineEdit) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    } else {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
