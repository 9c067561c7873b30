#include "ControlPalette.h"

#include "Contrast.h"
#include "YorvColorGroup.h"
#include "YorvPalette.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QMenu>
#include <QQuickWindow>
#include <QWidget>

namespace {
constexpr const char* kGroups[] = {"active", "inactive", "disabled"};
constexpr QPalette::ColorGroup kGroupValues[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// A Qt Quick palette (of a window or a popup): every role of every group, so that nothing of the
// style's own palette shows through.
void setQuickPalette(QObject& owner, const QPalette& palette) {
    auto* quickPalette = owner.property("palette").value<QObject*>();
    if (!quickPalette) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
        auto* group = quickPalette->property(kGroups[i]).value<QObject*>();
        if (!group) {
            continue;
        }
        for (const auto& [role, name] : YorvColorGroup::roles()) {
            group->setProperty(name, palette.color(kGroupValues[i], role));
        }
    }
}
} // namespace

ControlPalette::ControlPalette()
    : active_(new YorvColorGroup(QPalette::Active, this))
    , disabled_(new YorvColorGroup(QPalette::Disabled, this)) {
    follow();
}

ControlPalette& ControlPalette::instance() {
    static auto* palette = new ControlPalette;
    return *palette;
}

void ControlPalette::install() {
    static const bool installed = [] {
        QCoreApplication::instance()->installEventFilter(&instance());
        return true;
    }();
    Q_UNUSED(installed);
}

ControlPalette* ControlPalette::create(QQmlEngine*, QJSEngine*) {
    auto* palette = &instance();
    QJSEngine::setObjectOwnership(palette, QJSEngine::CppOwnership);
    return palette;
}

QColor ControlPalette::readable(const QColor& text, const QColor& background) const {
    return Contrast::ensured(text, background, Contrast::kTextTuned);
}

QColor ControlPalette::distinct(const QColor& color, const QColor& background) const {
    return Contrast::ensured(color, background, Contrast::kSymbol);
}

QColor ControlPalette::edge(const QColor& windowText, const QColor& window, const QColor& base) const {
    return YorvPalette::edge(windowText, window, base);
}

QColor ControlPalette::focusEdge(const QColor& highlight, const QColor& window, const QColor& base) const {
    return YorvPalette::focusEdge(highlight, window, base);
}

void ControlPalette::follow() {
    palette_ = YorvPalette::fromDesktop(QGuiApplication::palette());
    active_->setPalette(palette_);
    disabled_->setPalette(palette_);
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) {
            applyTo(*quickWindow);
        }
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            applyTo(*widget);
        }
    }
}

void ControlPalette::applyTo(QQuickWindow& window) const {
    setQuickPalette(window, palette_);
    // A popup takes its window's palette only when it joins the window: those already there are
    // given it too.
    for (QObject* child : window.findChildren<QObject*>()) {
        if (child->inherits("QQuickPopup")) {
            setQuickPalette(*child, palette_);
        }
    }
}

void ControlPalette::adopt(QObject* popup) const {
    if (popup) {
        setQuickPalette(*popup, palette_);
    }
}

void ControlPalette::applyTo(QWidget& window) const {
    window.setPalette(qobject_cast<QMenu*>(&window) ? YorvPalette::forMenus(palette_) : palette_);
}

bool ControlPalette::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(watched)) {
            applyTo(*quickWindow);
        } else if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            applyTo(*static_cast<QWidget*>(watched));
        }
        break;
    case QEvent::ApplicationPaletteChange:
        if (watched == QCoreApplication::instance()) {
            follow();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
