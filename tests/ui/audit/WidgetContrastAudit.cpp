// The contrast audit of a widget window (ContrastAudit.h), from the window grabbed as drawn.
#include "ContrastAudit.h"

#include "Contrast.h"
#include "DrawnPixels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidgetAction>

namespace {

// "Type objectName "text"": what the widget is and what it shows.
QString nameOf(const QWidget* widget, const QString& shows) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += QStringLiteral(" ") + widget->objectName();
    }
    // Simplifying first turns line breaks into spaces, so a name stays on one line. A text of 41
    // characters becomes its first 39 and an ellipsis, 40 in all; one of exactly 40 is kept whole.
    const QString text = shows.simplified();
    if (!text.isEmpty()) {
        name += QStringLiteral(" \"%1\"").arg(text.size() > 40 ? text.left(39) + QChar(0x2026) : text);
    }
    return name;
}

// Walks the window's widget tree once, judges each shown widget by its type and gathers the
// results in measures. Geometry starts in a widget's own coordinates and goes through inWindow()
// before pixels_ is asked, so the frame has to be a grab of window_ itself.
class WidgetAudit {
public:
    WidgetAudit(const QWidget& window, const QImage& frame)
        : window_(window)
        , pixels_(frame) {}

    void visit(const QWidget* widget) {
        // A hidden widget ends the walk for everything below it. A child that is a window of its
        // own (a dialog, a popup) is not drawn in this frame, so it is left out; the root is let
        // through although it is usually a window too.
        if (!widget->isVisible() || (widget != &window_ && widget->isWindow())) {
            return;
        }
        judge(widget);
        for (const QObject* child : widget->children()) {
            // Children also include layouts and actions; the check is what makes the cast below
            // valid.
            if (child->isWidgetType()) {
                visit(static_cast<const QWidget*>(child));
            }
        }
    }

    ContrastMeasures measures;

private:
    QRectF inWindow(const QWidget* widget, const QRect& rect) const {
        // mapTo() requires window_ to be the widget itself or an ancestor, which holds because
        // visit() starts at window_ and only descends. For a widget at (12, 12) in the window, its
        // rect at (3, 3) comes out at (15, 15).
        return QRectF(rect.translated(widget->mapTo(&window_, QPoint(0, 0))));
    }

    // The areas of the widget's shown children: what they draw is theirs.
    QList<QRect> childAreas(const QWidget* widget) const {
        // Direct children are enough, since Qt clips a deeper widget to its parent's rectangle.
        QList<QRect> areas;
        for (const QObject* child : widget->children()) {
            if (child->isWidgetType() && static_cast<const QWidget*>(child)->isVisible() &&
                !static_cast<const QWidget*>(child)->isWindow()) {
                const auto* shown = static_cast<const QWidget*>(child);
                areas << pixels_.area(inWindow(shown, shown->rect()));
            }
        }
        return areas;
    }

    // A text drawn in the widget's area, judged on its strongest pixel against the commonest one.
    void text(const QWidget* widget, const QRect& rect, const QString& shown, const QString& kind = {}) {
        if (shown.simplified().isEmpty()) {
            return;
        }
        const QRect area = pixels_.area(inWindow(widget, rect));
        // The area is already cut to the frame, so a text that lies outside it, or shows only a
        // sliver, is not judged.
        if (area.width() < 2 || area.height() < 2) {
            return;
        }
        // Both readings leave out the same child areas. Otherwise a child's fill could pass for
        // the background, or its icon for the text colour. The background comes first because
        // farthest() measures distance from it.
        const QList<QRect> cut = childAreas(widget);
        const QColor background = pixels_.commonest(area, cut);
        const QColor drawn = pixels_.farthest(area, background, cut);
        QString measured = kind.isEmpty() ? QStringLiteral("text") : kind;
        double minimum = Contrast::kText;
        // Disabled is tested before large, so a 24 px text in a disabled widget is reported as
        // "disabled text". isEnabled() is also false when an ancestor is disabled.
        if (!widget->isEnabled()) {
            measured = QStringLiteral("disabled ") + measured;
            minimum = Contrast::kDisabledText;
        } else if (isLargeText(widget->font())) {
            measured = QStringLiteral("large ") + measured;
            minimum = Contrast::kDisabledText;
        }
        measures.add(nameOf(widget, shown), measured, drawn, background, minimum);
    }

    void edge(const QWidget* widget, const QRect& rect, const QString& shown) {
        // The edge is sought within 2 px of each side, so below 4 px the opposite strips would
        // overlap. This also drops the empty rectangle a style may give for an indicator.
        if (rect.width() < 4 || rect.height() < 4) {
            return;
        }
        measures.add(nameOf(widget, shown), QStringLiteral("edge"), pixels_.edge(inWindow(widget, rect)),
                     Contrast::kSymbol);
    }

    void symbol(const QWidget* widget, const QRect& rect, const QString& name, bool moving = false) {
        const QRectF shown = inWindow(widget, rect);
        // The surroundings are read from the 2 px just outside the widget, so its own pixels do
        // not count towards them.
        const QColor around = pixels_.commonestOfRing(shown, 0, 2);
        const DrawnPixels::Pair colours = pixels_.symbol(shown, around);
        // Any difference counts as drawn, however slight: a mark of #fafafa on a white disc is
        // still measured, and then fails on its contrast.
        if (colours.foreground != colours.background) { // nothing drawn: a spacer
            measures.add(nameOf(widget, name), QStringLiteral("symbol"), colours, Contrast::kSymbol, moving);
        }
    }

    void judge(const QWidget* widget) {
        // The first matching type wins, so the order matters: check boxes and radio buttons are
        // QAbstractButtons too and must come before the general button case. A plain container
        // matches nothing here, and visit() goes on to its children.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text(label, label->contentsRect(), label->text());
        } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            lineEdit(field);
        } else if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
            checkable(static_cast<const QAbstractButton*>(widget));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // The 3 px inset keeps the button's frame out of the text area, where it could be the
            // colour farthest from the background and be measured in place of the text.
            text(button, button->rect().adjusted(3, 3, -3, -3), button->text());
        } else if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            text(box, box->rect().adjusted(3, 3, -3, -3), box->currentText());
            edge(box, box->rect(), box->currentText());
        } else if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            menuRows(menu);
        } else if (isIcon(widget)) {
            symbol(widget, widget->rect(), besideText(widget), widget->inherits("ProgressSpinner"));
        }
    }

    void lineEdit(const QLineEdit* field) {
        const QRect inside = field->rect().adjusted(3, 3, -3, -3);
        // displayText() is what the field draws: for a password, the mask characters. It also
        // keeps the typed password out of the measure's name, as does the empty name given to the
        // edge below when the field has text.
        if (!field->text().isEmpty()) {
            text(field, inside, field->displayText());
        } else {
            text(field, inside, field->placeholderText(), QStringLiteral("placeholder"));
        }
        // A field without a frame gets neither an edge nor a focus ring measure.
        if (field->hasFrame()) {
            edge(field, field->rect(), field->text().isEmpty() ? field->placeholderText() : QString());
            QStyleOptionFrame option;
            option.initFrom(field);
            if (option.state & QStyle::State_HasFocus) { // a focused field shows its focus however it came
                // focusRing() compares the frame with a drawing made from this option, so all but
                // the focus has to match the real field. A different line width or a missing
                // sunken state would show up as changed pixels and could be taken for a ring.
                option.rect = field->rect();
                option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
                option.state |= QStyle::State_Sunken;
                focusRing(field, option, QStyle::PE_PanelLineEdit, field->placeholderText());
            }
        }
    }

    void checkable(const QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The text is set before the style is asked for the two rectangles, as the contents
        // rectangle may depend on it.
        option.text = button->text();
        const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
        const QRect indicator = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
        const QRect contents = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        edge(button, indicator, button->text());
        text(button, contents, button->text());
        // Both flags are needed: a box focused by the pointer, in a window where the keyboard has
        // not moved the focus, is not expected to show a ring.
        if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
            // The rectangle is narrowed only now, because subElementRect() above reads option.rect
            // as the whole button. The on or off state is copied so that the check mark is drawn
            // in both pictures and does not count as a change.
            option.rect = indicator;
            option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
            focusRing(button, option, radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                      button->text());
        }
    }

    // A control that shows its focus (a focused text field; a check box or radio button focused
    // from the keyboard, once the keyboard moved the focus in its window): the ring around
    // option.rect, where the frame differs from the control as its style draws it unfocused, against
    // what is next to it outside and inside (3:1). A focus drawn as unfocused fails.
    template <typename Option>
    void focusRing(const QWidget* widget, Option option, QStyle::PrimitiveElement element,
                   const QString& shown) {
        // The option is taken by value in its concrete type: its state is changed below without
        // touching the caller's, and a copy as plain QStyleOption would lose fields such as
        // lineWidth that the style reads.
        const QRectF rect = inWindow(widget, option.rect);
        // The outside is read from 2 to 4 px beyond the control and the inside from 3 px within
        // it, so a ring drawn up to 2 px either side of the edge colours neither.
        const QColor outside = pixels_.commonestOfRing(rect.adjusted(-2, -2, 2, 2), 0, 2);
        const QColor inside = pixels_.commonest(pixels_.area(rect.adjusted(3, 3, -3, -3)));
        const QRect grown = option.rect.adjusted(-2, -2, 2, 2);
        // The picture covers the control and 2 px around it at the frame's scale: a 13 by 13
        // indicator grows to 17 by 17, which at scale 2 is 34 by 34 pixels. With the device pixel
        // ratio set before painting, the painter still works in the widget's units.
        QImage unfocused((QSizeF(grown.size()) * pixels_.scale()).toSize(), QImage::Format_RGB32);
        unfocused.setDevicePixelRatio(pixels_.scale());
        // Where the style paints nothing, as around a round indicator, the picture then shows the
        // same colour as the frame and no difference arises.
        unfocused.fill(outside);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before focusRing() reads it.
            QPainter painter(&unfocused);
            // Moves the grown rectangle's corner to the image's origin: for an indicator at (0, 3)
            // the corner is (-2, 1), so the shift is (2, -1).
            painter.translate(-grown.topLeft());
            option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
            // The widget is passed along so that its style sheet applies to this drawing as well.
            widget->style()->drawPrimitive(element, &option, &painter, widget);
        }
        const QString name = nameOf(widget, shown);
        const QColor ring = pixels_.focusRing(rect, 2, 2, unfocused, outside, inside);
        if (!ring.isValid()) {
            // With no ring there is nothing to compare, so the edge colour is measured against
            // itself. That is 1:1, which cannot reach the minimum, and the missing focus is
            // reported as a failure.
            const QColor edge = pixels_.edge(rect).foreground;
            measures.add(name, QStringLiteral("focus ring (none drawn: as unfocused)"), edge, edge,
                         Contrast::kSymbol);
            return;
        }
        // Two separate measures, so a ring that stands out on one side only still fails on the
        // other.
        measures.add(name, QStringLiteral("focus ring, outside"), ring, outside, Contrast::kSymbol);
        measures.add(name, QStringLiteral("focus ring, inside"), ring, inside, Contrast::kSymbol);
    }

    // A menu's own rows (a row that is a widget is judged as its widgets): the text, and the icon
    // at the row's start.
    void menuRows(const QMenu* menu) {
        for (QAction* action : menu->actions()) {
            const auto* widgetAction = qobject_cast<QWidgetAction*>(action);
            // A row with a default widget is skipped here because that widget is a child of the
            // menu and visit() reaches it by itself.
            if (!action->isVisible() || action->isSeparator() ||
                (widgetAction && widgetAction->defaultWidget())) {
                continue;
            }
            const QRect row = menu->actionGeometry(action);
            if (row.isEmpty()) {
                continue;
            }
            // The icon's column is taken as a square of the row's height plus 4 px: a row 24 px
            // high starting at 1 has its words from 29 on. Without an icon the words start at the
            // row's left, so no text is cut off.
            const int iconEnd = action->icon().isNull() ? row.left() : row.left() + row.height() + 4;
            const QRect icon(row.left(), row.top(), iconEnd - row.left(), row.height());
            const QRect words(iconEnd, row.top(), row.right() - iconEnd, row.height());
            const QRect area = pixels_.area(inWindow(menu, words));
            const QColor background = pixels_.commonest(area);
            // A row that does nothing (a heading, a state line) is there to be read: text all the same.
            const bool enabled = action->isEnabled() && menu->isEnabled();
            const QString name = QStringLiteral("QMenu row \"%1\"").arg(action->text().simplified());
            // Unlike text(), this keeps the full text minimum for a disabled row and changes only
            // its label.
            measures.add(name, enabled ? QStringLiteral("text") : QStringLiteral("inert row's text"),
                         pixels_.farthest(area, background), background, Contrast::kText);
            if (!action->icon().isNull()) {
                const QRectF shown = inWindow(menu, icon.adjusted(2, 2, -2, -2));
                measures.add(name, QStringLiteral("symbol"), pixels_.symbol(shown, background),
                             Contrast::kSymbol);
            }
        }
    }

    // What an icon stands beside (the first text among its siblings: a menu row's title), to name it.
    static QString besideText(const QWidget* icon) {
        // Only direct siblings are searched, in child order. With no parent or no label that has
        // text, the result is empty and the icon is named by its class and object name alone.
        if (const QWidget* parent = icon->parentWidget()) {
            for (const QObject* sibling : parent->children()) {
                if (const auto* label = qobject_cast<const QLabel*>(sibling);
                    label && !label->text().isEmpty()) {
                    return QStringLiteral("beside ") + label->text();
                }
            }
        }
        return {};
    }

    // An icon, a logo or a dot drawn by a widget of its own: small, with nothing inside it.
    static bool isIcon(const QWidget* widget) {
        // A hidden child widget also rules the widget out. Both bounds are inclusive, so a 10 px
        // dot and a 32 px logo are judged, while a separator 1 px high is not.
        const bool leaf = std::none_of(widget->children().cbegin(), widget->children().cend(),
                                       [](const QObject* child) { return child->isWidgetType(); });
        return leaf && widget->width() >= 6 && widget->height() >= 6 && widget->width() <= 32 &&
               widget->height() <= 32;
    }

    // Held by reference: the window has to outlive the audit, as it does in measure() below.
    const QWidget& window_;
    DrawnPixels pixels_;
};

} // namespace

QList<ContrastMeasure> ContrastAudit::measure(const QWidget& window, const QImage& frame) {
    WidgetAudit audit(window, frame);
    // The window itself is judged first, which is how a QMenu passed as the window gets its rows
    // measured.
    audit.visit(&window);
    return audit.measures.list;
}
