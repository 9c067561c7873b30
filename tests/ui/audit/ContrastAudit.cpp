#include "ContrastAudit.h"

#include "Contrast.h"
#include "DrawnPixels.h"
#include "QuickItemName.h"

#include <QFont>
#include <QHash>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QXYSeries>

#include <algorithm>
#include <functional>

namespace {

constexpr double kHidden = 0.05; // an item this transparent (or less) is not looked at

double opacityOf(const QQuickItem* item) {
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

// Where rect (in item's coordinates) shows in the window: cut by every clipping ancestor and the
// window's edges.
QRectF visibleRect(const QQuickItem* item, const QRectF& rect, const QQuickWindow& window) {
    QRectF visible = item->mapRectToScene(rect) & QRectF(QPointF(0, 0), window.size());
    for (const QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->clip()) {
            visible &= ancestor->mapRectToScene(ancestor->clipRect());
        }
    }
    return visible;
}

QQuickItem* itemProperty(const QObject* object, const char* name) {
    return object->property(name).value<QQuickItem*>();
}

class Audit {
public:
    Audit(const QQuickWindow& window, const QImage& frame)
        : window_(window)
        , pixels_(frame) {}

    // While a modal popup is open, what lies under its dimmer is not meant to be read.
    void visitWindow(QQuickItem* root) {
        findPopups(root);
        visit(root, false);
    }

    void visit(QQuickItem* item, bool inPopup) {
        if (!item->isVisible() || opacityOf(item) <= kHidden) {
            return;
        }
        inPopup = inPopup || item->inherits("QQuickPopupItem");
        // While a modal popup is open only the popups are judged; what an open popup covers is not.
        const bool covered =
            !inPopup &&
            (onlyPopups_ || std::any_of(popupAreas_.cbegin(), popupAreas_.cend(), [&](const QRectF& area) {
                 return area.intersects(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
             }));
        if (!covered) {
            judge(item);
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child, inPopup);
        }
    }

    ContrastMeasures measures;

private:
    // An open popup shows its item (whose owner is the popup) in the window's overlay.
    void findPopups(const QQuickItem* item) {
        if (!item->isVisible()) {
            return;
        }
        if (item->inherits("QQuickPopupItem")) {
            onlyPopups_ = onlyPopups_ || (item->parent() && item->parent()->property("modal").toBool());
            popupAreas_ << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return;
        }
        for (const QQuickItem* child : item->childItems()) {
            findPopups(child);
        }
    }

    void judge(QQuickItem* item) {
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
            item->inherits("QQuickTextEdit")) {
            text(item);
        } else if (item->inherits("QQuickImage")) {
            const QString source = item->property("source").toUrl().toString();
            // Tinted icons, and a button's icon in its colour: single-colour symbols.
            const bool tinted =
                item->inherits("QQuickIconImage") && item->property("color").value<QColor>().alpha() > 0;
            if (source.contains(QStringLiteral("tint=")) || tinted) {
                const QString name = source.section(QLatin1Char('/'), -1).section(QLatin1Char('?'), 0, 0);
                symbol(item, name);
            }
        } else if (item->inherits("QQuickBusyIndicator")) {
            symbol(item, {}, true);
        } else if (isDot(item)) {
            dot(item);
        } else if (isChartMark(item)) {
            chartMark(item);
        } else if (item->inherits("DeclarativeChart")) {
            chart(item);
        }
        if (item->inherits("QQuickTextField") || item->inherits("QQuickTextArea") ||
            item->inherits("QQuickComboBox")) {
            edge(item, itemProperty(item, "background"));
        } else if (item->inherits("QQuickCheckBox") || item->inherits("QQuickRadioButton")) {
            edge(item, itemProperty(item, "indicator"));
        }
        if (item->inherits("QQuickTabButton") && item->property("checked").toBool()) {
            selectedTab(item);
        }
    }

    QRectF shown(const QQuickItem* item) const {
        return visibleRect(item, QRectF(0, 0, item->width(), item->height()), window_);
    }

    // Whole, not partly scrolled out of sight.
    bool wholly(const QQuickItem* item, const QRectF& rect) const {
        return rect.width() >= item->width() - 1 && rect.height() >= item->height() - 1;
    }

    void text(QQuickItem* item) {
        const QString text = item->property("text").toString().simplified();
        if (text.isEmpty()) {
            return;
        }
        const QRect area = pixels_.area(visibleRect(item, item->boundingRect(), window_));
        if (area.width() < 2 || area.height() < 2) {
            return;
        }
        const QColor background = pixels_.commonest(area);
        QColor color = item->property("color").value<QColor>();
        color.setAlphaF(float(color.alphaF() * opacityOf(item)));
        if (color.alphaF() <= kHidden) {
            return; // a redacted text: its place holder is drawn instead
        }
        QString kind = QStringLiteral("text");
        double minimum = Contrast::kText;
        if (!item->isEnabled()) {
            kind = QStringLiteral("disabled text");
            minimum = Contrast::kDisabledText;
        } else if (isLargeText(item->property("font").value<QFont>())) {
            kind = QStringLiteral("large text");
            minimum = Contrast::kDisabledText;
        }
        measures.addText(pixels_, area, quickItemName(item, text), kind, color, background, minimum);
    }

    // moving: a symbol drawn in motion (a spinner).
    void symbol(QQuickItem* item, const QString& name, bool moving = false) {
        const QRectF rect = shown(item);
        if (!wholly(item, rect)) {
            return;
        }
        // A symbol on a plate it fills (a Rectangle of its size) is seen against that plate.
        QColor around = pixels_.commonestOfRing(rect, 0, 2);
        const QQuickItem* parent = item->parentItem();
        if (parent && parent->inherits("QQuickRectangle") && qAbs(parent->width() - item->width()) < 2 &&
            qAbs(parent->height() - item->height()) < 2) {
            const QColor backdrop = parent->property("color").value<QColor>();
            if (backdrop.alpha() == 255) {
                around = backdrop;
            }
        }
        measures.add(quickItemName(item, name), QStringLiteral("symbol"), pixels_.symbol(rect, around),
                     Contrast::kSymbol, moving);
    }

    // A status dot: a small round Rectangle, filled, with nothing inside, whose colour says
    // something (not a control's background, nor a disabled control's part).
    static bool isDot(const QQuickItem* item) {
        if (!item->inherits("QQuickRectangle") || !item->childItems().isEmpty() || !item->isEnabled() ||
            item->property("color").value<QColor>().alphaF() < 0.5) {
            return false;
        }
        if (const QQuickItem* parent = item->parentItem();
            parent && itemProperty(parent, "background") == item) {
            return false;
        }
        const qreal side = item->width();
        return side >= 4 && side <= 24 && qAbs(item->height() - side) < 0.5 &&
               item->property("radius").toReal() >= side / 2 - 0.5;
    }

    void dot(QQuickItem* item) {
        const QRectF rect = shown(item);
        if (!wholly(item, rect)) {
            return;
        }
        const QColor around = pixels_.commonestOfRing(rect, 0, 2);
        const QRect inside = pixels_.area(
            rect.adjusted(rect.width() / 3, rect.height() / 3, -rect.width() / 3, -rect.height() / 3));
        measures.add(quickItemName(item, {}), QStringLiteral("shape"), pixels_.commonest(inside), around,
                     Contrast::kSymbol);
    }

    // A mark drawn over a chart by the scene (a bar: a filled Rectangle that is a chart's child),
    // against what the chart shows most (the plot's and the labels' background).
    static bool isChartMark(const QQuickItem* item) {
        return item->inherits("QQuickRectangle") && item->parentItem() &&
               item->parentItem()->inherits("DeclarativeChart");
    }

    void chartMark(QQuickItem* item) {
        const QRect area = pixels_.area(shown(item));
        if (area.width() < 2 || area.height() < 2) {
            return;
        }
        const QQuickItem* chart = item->parentItem();
        const QColor background = pixels_.commonest(pixels_.area(shown(chart)));
        QColor colour = item->property("color").value<QColor>();
        colour.setAlphaF(float(colour.alphaF() * opacityOf(item)));
        const QColor seen = Contrast::over(colour, background);
        const QColor drawn = pixels_.drawnAs(area, seen, background);
        if (drawn.isValid()) {
            measures.add(quickItemName(item, {}), QStringLiteral("shape"),
                         Contrast::ratio(drawn, background) < Contrast::ratio(seen, background) ? drawn
                                                                                                : seen,
                         background, Contrast::kSymbol);
        }
    }

    // Each series of a chart (each bar set of a bar series) in its colour as drawn, against the
    // plot area's background.
    void chart(QQuickItem* chart) {
        const QRectF plot = chart->property("plotArea").toRectF();
        if (plot.isEmpty()) {
            return;
        }
        const QRect area = pixels_.area(visibleRect(chart, plot, window_));
        const QColor background = pixels_.commonest(area);
        const int count = chart->property("count").toInt();
        for (int index = 0; index < count; ++index) {
            QAbstractSeries* series = nullptr;
            QMetaObject::invokeMethod(chart, "series", Q_RETURN_ARG(QAbstractSeries*, series),
                                      Q_ARG(int, index));
            if (!series || !series->isVisible()) {
                continue;
            }
            QList<QPair<QString, QColor>> colours;
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
                for (QBarSet* set : bars->barSets()) {
                    colours.append({set->label(), set->color()});
                }
            } else if (auto* line = qobject_cast<QXYSeries*>(series); line && line->count() > 0) {
                // A line without points draws nothing: what its colour would match is another's.
                colours.append({series->name(), line->color()});
            }
            for (const auto& [label, colour] : colours) {
                const QColor seen = Contrast::over(colour, background);
                const QColor drawn = pixels_.drawnAs(area, seen, background);
                if (drawn.isValid()) {
                    measures.add(
                        quickItemName(chart,
                                      label.isEmpty() ? QStringLiteral("series %1").arg(index) : label),
                        QStringLiteral("shape"),
                        Contrast::ratio(drawn, background) < Contrast::ratio(seen, background) ? drawn : seen,
                        background, Contrast::kSymbol);
                }
            }
        }
    }

    // A control's edge: its outline or its fill against what surrounds it.
    void edge(QQuickItem* control, QQuickItem* frame) {
        if (!frame || !frame->isVisible()) {
            return;
        }
        const QRectF rect = shown(frame);
        if (rect.width() < 4 || rect.height() < 4) {
            return;
        }
        measures.add(quickItemName(control, control->property("text").toString().simplified()),
                     QStringLiteral("edge"), pixels_.edge(rect), Contrast::kSymbol);
    }

    // The selected tab must stand out from an unselected one by more than its text: its mark
    // (what it draws where the unselected tab draws something else, over more than a speck)
    // against the unselected tab's own fill. An outline both draw is no mark.
    void selectedTab(QQuickItem* tab) {
        QQuickItem* other = nullptr;
        for (QQuickItem* sibling : tab->parentItem()->childItems()) {
            if (sibling->inherits("QQuickTabButton") && !sibling->property("checked").toBool() &&
                sibling->isVisible()) {
                other = sibling;
                break;
            }
        }
        if (!other) {
            return;
        }
        const auto drawnArea = [this](QQuickItem* button, QList<QRect>& cut) {
            if (QQuickItem* content = itemProperty(button, "contentItem")) {
                cut << pixels_.area(visibleRect(content, content->boundingRect(), window_));
            }
            QQuickItem* background = itemProperty(button, "background");
            return pixels_.area(shown(background && background->isVisible() ? background : button));
        };
        QList<QRect> otherCut;
        const QRect otherArea = drawnArea(other, otherCut);
        QList<QRect> cut;
        const QRect area = drawnArea(tab, cut);
        // Its fill: inside its outline.
        const QColor fill = pixels_.commonest(otherArea.adjusted(2, 2, -2, -2), otherCut);
        if (!fill.isValid() || area.isEmpty() || otherArea.isEmpty()) {
            return;
        }
        const QColor mark = pixels_.markAgainst(area, cut, otherArea, fill);
        measures.add(quickItemName(tab, tab->property("text").toString()), QStringLiteral("selected tab"),
                     mark, fill, Contrast::kSymbol);
    }

    const QQuickWindow& window_;
    DrawnPixels pixels_;
    bool onlyPopups_ = false;
    QList<QRectF> popupAreas_;
};

} // namespace

QString quickItemName(const QQuickItem* item, const QString& shows) {
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.left(type.indexOf(QStringLiteral("_QML")));
    if (type.startsWith(QStringLiteral("QQuick"))) {
        type = type.mid(6);
    }
    QString file;
    if (const QQmlContext* context = qmlContext(item)) {
        file = context->baseUrl().fileName() + QStringLiteral(": ");
    }
    QString name = file + type;
    if (!item->objectName().isEmpty()) {
        name += QStringLiteral(" ") + item->objectName();
    }
    if (!shows.isEmpty()) {
        name += QStringLiteral(" \"%1\"").arg(shows.size() > 40 ? shows.left(39) + QChar(0x2026) : shows);
    }
    return name;
}

QList<ContrastMeasure> ContrastAudit::measure(const QQuickWindow& window, const QImage& frame) {
    Audit audit(window, frame);
    // The content item and the popups' overlay are both children of the window's root.
    QQuickItem* root =
        window.contentItem()->parentItem() ? window.contentItem()->parentItem() : window.contentItem();
    audit.visitWindow(root);
    return audit.measures.list;
}
