#include "WidgetStyle.h"

#include "Contrast.h"
#include "YorvPalette.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <functional>

namespace {
// What Fusion draws an outline of: nothing, its outline, or the ring that shows the focus.
enum class Outline { none, plain, focus };

// Fusion's outline is redrawn in the edge colour, and its ring of the highlight (a focused text field,
// a check box focused from the keyboard, two pixels wide) in the focus colour, seen on the window and
// the base alike; a push button's ring (focused from the keyboard, or the default button) and a flat
// button are Fusion's.
Outline outlineOf(QStyle::PrimitiveElement element, const QStyleOption& option) {
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool keyboardFocus = focused && (option.state & QStyle::State_KeyboardFocusChange);
    switch (element) {
    case QStyle::PE_FrameLineEdit:
        return focused ? Outline::focus : Outline::plain;
    case QStyle::PE_IndicatorCheckBox:
        return keyboardFocus ? Outline::focus : Outline::plain;
    case QStyle::PE_PanelButtonCommand: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton) &&
                               (option.state & QStyle::State_Enabled);
        const bool flat = button && (button->features & QStyleOptionButton::Flat);
        return !keyboardFocus && !isDefault && !flat ? Outline::plain : Outline::none;
    }
    default:
        return Outline::none;
    }
}

// A disabled title moved until it reads on Fusion's button fill: the button colour lightened (dark
// buttons the more), drawn as a gradient from 24 % lighter at the top to 2 % at the bottom.
QPalette withReadableDisabledTitle(QPalette palette) {
    QColor fill = palette.color(QPalette::Button);
    fill = fill.lighter(100 + qMax(1, (180 - qGray(fill.rgb())) / 6));
    const QColor top = fill.lighter(124);
    const QColor bottom = fill.lighter(102);
    const QColor title = Contrast::ensured(
        Contrast::ensured(palette.color(QPalette::ButtonText), top, Contrast::kDisabledTextTuned), bottom,
        Contrast::kDisabledTextTuned);
    palette.setColor(palette.currentColorGroup(), QPalette::ButtonText, title);
    return palette;
}

template <typename Option>
void drawWithReadableTitle(const QStyleOption* option, const std::function<void(const QStyleOption*)>& draw) {
    if (const auto* typed = qstyleoption_cast<const Option*>(option)) {
        Option copy(*typed);
        copy.palette = withReadableDisabledTitle(copy.palette);
        draw(&copy);
    } else {
        draw(option);
    }
}
} // namespace

WidgetStyle::WidgetStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void WidgetStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const Outline outline = outlineOf(element, *option);
    if (outline == Outline::none) {
        return;
    }
    // Drawn again over Fusion's outline, where Fusion draws it.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(outline == Outline::focus ? YorvPalette::focusEdge(option->palette)
                                              : YorvPalette::edge(option->palette));
    if (element == PE_IndicatorCheckBox) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        if (outline == Outline::focus) { // two pixels wide, as a sheet's check box shows its focus
            painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
        }
    } else {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    }
    painter->restore();
}

void WidgetStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto draw = [&](const QStyleOption* shown) {
        QProxyStyle::drawControl(element, shown, painter, widget);
    };
    if (option->state & State_Enabled) {
        draw(option);
    } else if (element == CE_PushButtonLabel) {
        drawWithReadableTitle<QStyleOptionButton>(option, draw);
    } else if (element == CE_ComboBoxLabel) {
        drawWithReadableTitle<QStyleOptionComboBox>(option, draw);
    } else {
        draw(option);
    }
}
