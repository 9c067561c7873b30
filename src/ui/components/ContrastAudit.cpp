#include "ContrastAudit.h"

#include "Contrast.h"

#include <QFont>
#include <QHash>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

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

// The frame's pixels, addressed in the window's coordinates.
class Pixels {
public:
    explicit Pixels(const QImage& frame)
        : image_(frame.convertToFormat(QImage::Format_RGB32))
        , scale_(frame.devicePixelRatio()) {}

    QRect area(const QRectF& rect) const {
        const QRectF scaled(rect.topLeft() * scale_, rect.size() * scale_);
        return scaled.toAlignedRect() & image_.rect();
    }
    // The commonest colour in the area, minus the areas of cut.
    QColor commonest(const QRect& area, const QList<QRect>& cut = {}) const {
        QHash<QRgb, int> counts;
        forEach(area, cut, [&](QRgb pixel) { ++counts[pixel]; });
        QRgb best = 0;
        int bestCount = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > bestCount) {
                best = it.key();
                bestCount = it.value();
            }
        }
        return bestCount < 0 ? QColor() : QColor(best);
    }
    // The colour in the area, minus the areas of cut, that stands out most from background.
    QColor farthest(const QRect& area, const QColor& background, const QList<QRect>& cut = {}) const {
        QColor best = background;
        double bestRatio = 1;
        QSet<QRgb> seen;
        forEach(area, cut, [&](QRgb pixel) {
            if (seen.contains(pixel)) {
                return;
            }
            seen.insert(pixel);
            const double ratio = Contrast::ratio(QColor(pixel), background);
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = QColor(pixel);
            }
        });
        return best;
    }
    // Whether some pixel of the area is (nearly) this colour.
    bool shows(const QRect& area, const QColor& color) const {
        bool found = false;
        forEach(area, {}, [&](QRgb pixel) {
            found = found ||
                    (qAbs(qRed(pixel) - color.red()) <= 40 && qAbs(qGreen(pixel) - color.green()) <= 40 &&
                     qAbs(qBlue(pixel) - color.blue()) <= 40);
        });
        return found;
    }
    // The pixel area of a ring around rect: from inner pixels inside its edge to outer outside.
    QList<QRect> ring(const QRectF& rect, int inner, int outer) const {
        const QRect out = area(rect.adjusted(-outer, -outer, outer, outer));
        const QRect in = area(rect.adjusted(inner, inner, -inner, -inner));
        return {QRect(out.left(), out.top(), out.width(), in.top() - out.top()),
                QRect(out.left(), in.bottom() + 1, out.width(), out.bottom() - in.bottom()),
                QRect(out.left(), in.top(), in.left() - out.left(), in.height()),
                QRect(in.right() + 1, in.top(), out.right() - in.right(), in.height())};
    }

private:
    void forEach(const QRect& area, const QList<QRect>& cut, const std::function<void(QRgb)>& visit) const {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                const bool isCut =
                    std::any_of(cut.cbegin(), cut.cend(), [&](const QRect& r) { return r.contains(x, y); });
                if (!isCut) {
                    visit(line[x] | 0xff000000u);
                }
            }
        }
    }

    QImage image_;
    qreal scale_;
};

// "File.qml: Type "text"": where the item is declared, what it is, and what it shows.
QString nameOf(const QQuickItem* item, const QString& shows) {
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

bool isLarge(const QFont& font) {
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return pixels >= 24 || (pixels >= 18.66 && font.weight() >= QFont::DemiBold);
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

    QList<ContrastMeasure> measures;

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

    void text(QQuickItem* item) {
        const QString shown = item->property("text").toString().simplified();
        if (shown.isEmpty()) {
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
        const QColor seen = Contrast::over(color, background);
        if (!pixels_.shows(area, seen)) {
            return; // covered by what is drawn over it (an alert, a sheet)
        }
        QString kind = QStringLiteral("text");
        double minimum = Contrast::kText;
        if (!item->isEnabled()) {
            kind = QStringLiteral("disabled text");
            minimum = Contrast::kDisabledText;
        } else if (isLarge(item->property("font").value<QFont>())) {
            kind = QStringLiteral("large text");
            minimum = Contrast::kDisabledText;
        }
        add(nameOf(item, shown), kind, seen, background, minimum);
    }

    // moving: a symbol drawn in motion (a spinner).
    void symbol(QQuickItem* item, const QString& name, bool moving = false) {
        const QRectF rect = visibleRect(item, QRectF(0, 0, item->width(), item->height()), window_);
        const QRect area = pixels_.area(rect);
        if (rect.width() < item->width() - 1 || rect.height() < item->height() - 1) {
            return; // partly scrolled out of sight
        }
        // A symbol on a backdrop of its own (a disc or a plate it fills) is seen against it.
        QColor background = commonestOfRing(rect, 0, 2);
        const QQuickItem* parent = item->parentItem();
        if (parent && parent->inherits("QQuickRectangle") && qAbs(parent->width() - item->width()) < 2 &&
            qAbs(parent->height() - item->height()) < 2) {
            const QColor backdrop = parent->property("color").value<QColor>();
            if (backdrop.alpha() == 255) {
                background = backdrop;
            }
        }
        add(nameOf(item, name), QStringLiteral("symbol"), pixels_.farthest(area, background), background,
            Contrast::kSymbol, moving);
    }

    // A control's edge: its outline or its fill against what surrounds it.
    void edge(QQuickItem* control, QQuickItem* frame) {
        if (!frame || !frame->isVisible()) {
            return;
        }
        const QRectF rect = visibleRect(frame, QRectF(0, 0, frame->width(), frame->height()), window_);
        if (rect.width() < 4 || rect.height() < 4) {
            return;
        }
        const QColor around = commonestOfRing(rect.adjusted(-2, -2, 2, 2), 0, 2);
        QColor edge = around;
        for (const QRect& side : pixels_.ring(rect, 2, 0)) {
            const QColor candidate = pixels_.farthest(side, around);
            if (Contrast::ratio(candidate, around) > Contrast::ratio(edge, around)) {
                edge = candidate;
            }
        }
        add(nameOf(control, control->property("text").toString().simplified()), QStringLiteral("edge"), edge,
            around, Contrast::kSymbol);
    }

    // The selected tab must stand out from an unselected one by more than its text.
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
        QList<QRect> cut;
        if (QQuickItem* content = itemProperty(other, "contentItem")) {
            cut << pixels_.area(visibleRect(content, content->boundingRect(), window_));
        }
        const QColor unselected = pixels_.commonest(
            pixels_.area(visibleRect(other, QRectF(0, 0, other->width(), other->height()), window_)), cut);
        cut.clear();
        if (QQuickItem* content = itemProperty(tab, "contentItem")) {
            cut << pixels_.area(visibleRect(content, content->boundingRect(), window_));
        }
        const QRect area = pixels_.area(visibleRect(tab, QRectF(0, 0, tab->width(), tab->height()), window_));
        add(nameOf(tab, tab->property("text").toString()), QStringLiteral("selected tab"),
            pixels_.farthest(area, unselected, cut), unselected, Contrast::kSymbol);
    }

    QColor commonestOfRing(const QRectF& rect, int inner, int outer) const {
        QHash<QRgb, int> counts;
        const QList<QRect> sides = pixels_.ring(rect, inner, outer);
        QColor best;
        int bestCount = 0;
        for (const QRect& side : sides) {
            const QColor common = pixels_.commonest(side);
            if (!common.isValid()) {
                continue;
            }
            const int count = (counts[common.rgb()] += side.width() * side.height());
            if (count > bestCount) {
                bestCount = count;
                best = common;
            }
        }
        return best;
    }

    void add(const QString& item, const QString& kind, const QColor& foreground, const QColor& background,
             double minimum, bool moving = false) {
        if (!foreground.isValid() || !background.isValid()) {
            return;
        }
        measures.append(
            {item, kind, foreground, background, Contrast::ratio(foreground, background), minimum, moving});
    }

    const QQuickWindow& window_;
    Pixels pixels_;
    bool onlyPopups_ = false;
    QList<QRectF> popupAreas_;
};

} // namespace

bool ContrastMeasure::passes() const {
    return ratio >= minimum - 0.005;
}

QString ContrastMeasure::describe() const {
    return QStringLiteral("%1, %2: %3 on %4, %5:1 (at least %6:1)")
        .arg(item, kind, foreground.name(), background.name())
        .arg(ratio, 0, 'f', 2)
        .arg(minimum);
}

QList<ContrastMeasure> ContrastAudit::measure(const QQuickWindow& window, const QImage& frame) {
    Audit audit(window, frame);
    // The content item and the popups' overlay are both children of the window's root.
    QQuickItem* root =
        window.contentItem()->parentItem() ? window.contentItem()->parentItem() : window.contentItem();
    audit.visitWindow(root);
    return audit.measures;
}
