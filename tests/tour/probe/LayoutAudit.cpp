#include "LayoutAudit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <optional>

namespace {
// Rectangles meeting by less than this (in pixels, each way) are neighbours, not overlapping.
constexpr qreal touching = 2;

QString shortText(QString text) {
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    return text.size() > 32 ? text.left(31) + QChar(0x2026) : text;
}

QString rectText(const QRectF& rect) {
    const QRect r = rect.toAlignedRect();
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Lines may share the room of their boxes above the capitals and below the baseline: up to a
// quarter of the lower box's height (titles set tighter than their boxes).
bool overlapping(const QRectF& a, const QRectF& b) {
    const QRectF both = a & b;
    return both.width() > touching && both.height() > qMax(touching, qMin(a.height(), b.height()) / 4);
}

bool within(const QRectF& inner, const QRectF& outer) {
    return outer.adjusted(-touching, -touching, touching, touching).contains(inner);
}

QString screenWidthFinding(const QString& what, int width, const QScreen* screen) {
    if (screen && width > screen->availableGeometry().width()) {
        return QStringLiteral("%1 is %2 wide, wider than its screen (%3)")
            .arg(what)
            .arg(width)
            .arg(screen->availableGeometry().width());
    }
    return {};
}

// One thing drawn in a window: a text or a control, where it is drawn and where it can be seen
// (inside every clipping item above it), and the layer it belongs to (a popup over the window's
// content, or the content itself).
template <typename Item> struct Drawn {
    Item* item = nullptr;
    QRectF shown;
    bool text = false;
    const QObject* layer = nullptr;
};

// Pairs of a text and a text or control overlapping in one layer, neither inside the other.
template <typename Item, typename IsAncestor, typename Describe>
QStringList overlaps(const QList<Drawn<Item>>& drawn, IsAncestor isAncestor, Describe describe) {
    QStringList found;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            const Drawn<Item>& a = drawn[i];
            const Drawn<Item>& b = drawn[j];
            if ((!a.text && !b.text) || a.layer != b.layer || !overlapping(a.shown, b.shown) ||
                isAncestor(a.item, b.item) || isAncestor(b.item, a.item)) {
                continue;
            }
            found << QStringLiteral("%1 at %2 is drawn over %3 at %4")
                         .arg(describe(b.item), rectText(b.shown), describe(a.item), rectText(a.shown));
        }
    }
    return found;
}

// --- Qt Quick ----------------------------------------------------------------------------------

bool isQuickText(const QQuickItem* item) {
    return (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
            item->inherits("QQuickTextEdit")) &&
           !item->property("text").toString().isEmpty();
}

bool isQuickControl(const QQuickItem* item) {
    static const char* const kinds[] = {"QQuickAbstractButton", "QQuickComboBox",   "QQuickSlider",
                                        "QQuickRangeSlider",    "QQuickSpinBox",    "QQuickDial",
                                        "QQuickBusyIndicator",  "QQuickProgressBar"};
    for (const char* kind : kinds) {
        if (item->inherits(kind)) {
            return true;
        }
    }
    return false;
}

QString describeQuick(const QQuickItem* item) {
    QString type = QString::fromLatin1(item->metaObject()->className());
    type.remove(QRegularExpression(QStringLiteral("_QML(TYPE)?_[0-9]+$")));
    QString where;
    if (const QQmlContext* context = qmlContext(item)) {
        const QString id = context->nameForObject(item);
        where = QStringLiteral(" (%1%2)").arg(id.isEmpty() ? QString() : id + QStringLiteral(" in "),
                                              context->baseUrl().fileName());
    }
    const QString text = item->property("text").toString();
    return text.isEmpty() ? type + where : QStringLiteral("%1 \"%2\"%3").arg(type, shortText(text), where);
}

void collectQuick(QQuickItem* item, std::optional<QRectF> clip, qreal opacity, const QObject* layer,
                  QList<Drawn<QQuickItem>>& drawn) {
    if (!item->isVisible()) {
        return;
    }
    opacity *= item->opacity();
    if (opacity < 0.01) {
        return;
    }
    if (item->inherits("QQuickPopupItem")) {
        layer = item;
    }
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->clip()) {
        clip = clip ? *clip & box : box;
    }
    const bool text = isQuickText(item);
    if (text || isQuickControl(item)) {
        // A text's bounding rectangle is where its letters are, wherever its alignment puts them.
        QRectF shown = text ? item->mapRectToScene(item->boundingRect()) : box;
        if (clip) {
            shown &= *clip;
        }
        if (!shown.isEmpty()) {
            drawn.append({item, shown, text, layer});
        }
    }
    for (QQuickItem* child : item->childItems()) {
        collectQuick(child, clip, opacity, layer, drawn);
    }
}

// --- widgets -----------------------------------------------------------------------------------

bool isWidgetText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return !button->text().isEmpty();
    }
    return qobject_cast<const QLineEdit*>(widget) != nullptr;
}

bool isWidgetControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QProgressBar*>(widget);
}

QString describeWidget(const QWidget* widget) {
    QString what = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        what += QStringLiteral(" ") + widget->objectName();
    }
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    return text.isEmpty() ? what : QStringLiteral("%1 \"%2\"").arg(what, shortText(text));
}

// A label of one plain line too narrow for it: its end is cut off.
QString cutLabelFinding(const QLabel* label) {
    if (label->wordWrap() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) ||
        label->text().contains(QLatin1Char('\n'))) {
        return {};
    }
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() +
                       (label->indent() > 0 ? label->indent() : 0);
    if (needed > label->contentsRect().width() + touching) {
        return QStringLiteral("%1 needs %2 pixels and has %3: its end is cut off")
            .arg(describeWidget(label))
            .arg(needed)
            .arg(label->contentsRect().width());
    }
    return {};
}

void collectWidgets(QWidget* widget, QWidget* window, const QRectF& clip, QList<Drawn<QWidget>>& drawn,
                    QStringList& found) {
    const QRectF box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QRectF shown = box & clip;
    if (shown.isEmpty()) {
        return;
    }
    const bool text = isWidgetText(widget);
    if (widget != window && (text || isWidgetControl(widget))) {
        drawn.append({widget, shown, text, nullptr});
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && text) {
            if (const QString cut = cutLabelFinding(label); !cut.isEmpty()) {
                found << cut;
            }
        }
    }
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisibleTo(window)) {
            collectWidgets(child, window, shown, drawn, found);
        }
    }
}

// --- the installed audit -----------------------------------------------------------------------

// Audits one window each time its frames or layout settle; lives as the window's child.
class WindowAudit : public QObject {
public:
    WindowAudit(QObject* window, const std::function<void(const QString&)>& report, int settleMs,
                int longestWaitMs, const QList<LayoutAudit::PictureAudit>& pictureAudits)
        : QObject(window)
        , window_(window)
        , report_(report)
        , pictureAudits_(pictureAudits)
        , longestWaitMs_(longestWaitMs) {
        settle_.setSingleShot(true);
        settle_.setInterval(settleMs);
        connect(&settle_, &QTimer::timeout, this, &WindowAudit::settled);
    }

    // A Qt Quick window drew a frame; the one the audit asked for changes nothing.
    void framed() {
        if (auditedFrame_) {
            auditedFrame_ = false;
            return;
        }
        changed();
    }

    // A Qt Quick window's items are polished for the frame about to be drawn (the GUI thread,
    // before the scene graph takes them): what the audit waiting for it sees is what is drawn.
    void polished() {
        if (auditOnFrame_) {
            auditOnFrame_ = false;
            auditedFrame_ = true;
            audit();
        }
    }

    // A frame was drawn or the layout changed: audit once things are quiet, or once they have
    // been busy for too long (an endless animation).
    void changed() {
        if (!settle_.isActive()) {
            busy_.start();
        }
        if (busy_.elapsed() > longestWaitMs_) {
            settle_.stop();
            settled();
            return;
        }
        settle_.start();
    }

    // Things are quiet. A Qt Quick window's items are audited as its next frame is prepared: at any
    // other time, a change may have left its layouts waiting for the polish that comes before drawing.
    void settled() {
        if (auto* quick = qobject_cast<QQuickWindow*>(window_)) {
            auditOnFrame_ = true;
            quick->update();
            return;
        }
        audit();
    }

    // A widget window closes or hides: a change not yet audited is audited now, as it was last
    // shown. (A Qt Quick window's items may be waiting for their polish: only drawn frames count.)
    void closing() {
        if (settle_.isActive() && !qobject_cast<QQuickWindow*>(window_)) {
            settle_.stop();
            audit(true);
        }
    }

private:
    void audit(bool evenHidden = false) {
        QStringList found;
        QString title;
        if (auto* quick = qobject_cast<QQuickWindow*>(window_)) {
            if (!quick->isVisible() && !evenHidden) {
                return;
            }
            found = LayoutAudit::findings(*quick);
            title = quick->title();
        } else if (auto* widget = qobject_cast<QWidget*>(window_)) {
            if (!widget->isVisible() && !evenHidden) {
                return;
            }
            found = LayoutAudit::findings(*widget);
            title = widget->windowTitle();
        }
        reportNew(QStringLiteral("Layout audit"), title, found);
        if (!pictureAudits_.isEmpty() && !evenHidden) {
            QMetaObject::invokeMethod(this, &WindowAudit::runPictureAudits, Qt::QueuedConnection);
        }
    }

    void runPictureAudits() {
        auto* quick = qobject_cast<QQuickWindow*>(window_);
        auto* widget = qobject_cast<QWidget*>(window_);
        if (!(quick && quick->isVisible()) && !(widget && widget->isVisible())) {
            return;
        }
        bool unconfirmed = false;
        for (const LayoutAudit::PictureAudit& audit : std::as_const(pictureAudits_)) {
            const QStringList found =
                quick ? (audit.quickFindings ? audit.quickFindings(*quick) : QStringList())
                      : (audit.widgetFindings ? audit.widgetFindings(*widget) : QStringList());
            QSet<QString>& seenBefore = lastPictureFindings_[audit.name];
            QStringList confirmed;
            for (const QString& line : found) {
                if (seenBefore.contains(line)) {
                    confirmed << line;
                } else if (!reported_.contains(line)) {
                    unconfirmed = true;
                }
            }
            seenBefore = QSet<QString>(found.cbegin(), found.cend());
            // A window without a title (a menu) is named by its type.
            QString title = quick ? quick->title() : widget->windowTitle();
            reportNew(audit.name,
                      title.isEmpty() ? QString::fromLatin1(window_->metaObject()->className()) : title,
                      confirmed);
        }
        if (unconfirmed) {
            settle_.start();
        }
    }

    void reportNew(const QString& auditName, const QString& title, const QStringList& found) {
        for (const QString& line : found) {
            if (!reported_.contains(line)) {
                reported_.insert(line);
                report_(QStringLiteral("%1: window \"%2\": %3").arg(auditName, shortText(title), line));
            }
        }
    }

    QObject* window_;
    std::function<void(const QString&)> report_;
    QList<LayoutAudit::PictureAudit> pictureAudits_;
    int longestWaitMs_;
    QTimer settle_;
    QElapsedTimer busy_;
    bool auditOnFrame_ = false;
    bool auditedFrame_ = false;
    QSet<QString> reported_;
    QHash<QString, QSet<QString>> lastPictureFindings_;
};

class Auditor : public QObject {
public:
    Auditor(std::function<void(const QString&)> report, int settleMs, int longestWaitMs,
            QList<LayoutAudit::PictureAudit> pictureAudits)
        : report_(std::move(report))
        , pictureAudits_(std::move(pictureAudits))
        , settleMs_(settleMs)
        , longestWaitMs_(longestWaitMs) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (auto* quick = qobject_cast<QQuickWindow*>(object)) {
                auditOf(quick)->changed();
            } else if (auto* widget = qobject_cast<QWidget*>(object)) {
                if (QWidget* window = widget->window(); window && window->isVisible()) {
                    auditOf(window)->changed();
                }
            }
            break;
        case QEvent::Close:
        case QEvent::Hide:
            if (qobject_cast<QQuickWindow*>(object) ||
                (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())) {
                if (WindowAudit* audit = audits_.value(object)) {
                    audit->closing();
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    WindowAudit* auditOf(QObject* window) {
        if (WindowAudit* audit = audits_.value(window)) {
            return audit;
        }
        auto* audit = new WindowAudit(window, report_, settleMs_, longestWaitMs_, pictureAudits_);
        audits_.insert(window, audit);
        connect(audit, &QObject::destroyed, this, [this, window] { audits_.remove(window); });
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
            // Emitted on the render thread: queued to the audit's.
            connect(quick, &QQuickWindow::frameSwapped, audit, &WindowAudit::framed, Qt::QueuedConnection);
            connect(quick, &QQuickWindow::afterAnimating, audit, &WindowAudit::polished,
                    Qt::DirectConnection);
        }
        return audit;
    }

    std::function<void(const QString&)> report_;
    QList<LayoutAudit::PictureAudit> pictureAudits_;
    // The audit of each window, its child.
    QHash<QObject*, WindowAudit*> audits_;
    int settleMs_;
    int longestWaitMs_;
};
} // namespace

QStringList LayoutAudit::findings(QQuickWindow& window) {
    QList<Drawn<QQuickItem>> drawn;
    collectQuick(window.contentItem(), std::nullopt, 1.0, nullptr, drawn);
    QStringList found = overlaps(
        drawn, [](const QQuickItem* a, const QQuickItem* b) { return a->isAncestorOf(b); }, describeQuick);
    const QRectF inside(0, 0, window.width(), window.height());
    for (const Drawn<QQuickItem>& item : std::as_const(drawn)) {
        if (!within(item.shown, inside)) {
            found << QStringLiteral("%1 at %2 reaches beyond the window (%3x%4)")
                         .arg(describeQuick(item.item), rectText(item.shown))
                         .arg(window.width())
                         .arg(window.height());
        }
    }
    if (const QString wide =
            screenWidthFinding(QStringLiteral("the window"), window.width(), window.screen());
        !wide.isEmpty()) {
        found << wide;
    }
    return found;
}

QStringList LayoutAudit::findings(QWidget& window) {
    QList<Drawn<QWidget>> drawn;
    QStringList found;
    collectWidgets(&window, &window, QRectF(QPointF(0, 0), window.size()), drawn, found);
    found << overlaps(
        drawn, [](const QWidget* a, const QWidget* b) { return a->isAncestorOf(b); }, describeWidget);
    if (const QString wide =
            screenWidthFinding(QStringLiteral("the window"), window.width(), window.screen());
        !wide.isEmpty()) {
        found << wide;
    }
    return found;
}

void LayoutAudit::install(std::function<void(const QString&)> report, int settleMs, int longestWaitMs,
                          QList<PictureAudit> pictureAudits) {
    auto* auditor = new Auditor(std::move(report), settleMs, longestWaitMs, std::move(pictureAudits));
    // The application may be still under construction (a plugin installs this): no qApp yet.
    QCoreApplication* app = QCoreApplication::instance();
    auditor->setParent(app);
    app->installEventFilter(auditor);
}
