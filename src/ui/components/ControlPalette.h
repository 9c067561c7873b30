#pragma once

#include "YorvColorGroup.h"

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPalette>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;
class QWidget;

// The one palette of every control of the app: YorvPalette::fromDesktop of the desktop's palette,
// kept up to date when the desktop's changes. Once installed, every Qt Quick window (its controls
// and popups) and every widget window (the dialogs; a menu, such as the tray's, its menu form,
// YorvPalette::forMenus) is given it as it is shown; the screens' own colours (YorvStyle) read it here.
class ControlPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(YorvColorGroup* active READ active CONSTANT)
    Q_PROPERTY(YorvColorGroup* disabled READ disabled CONSTANT)

public:
    // Follows the application's palette from now on; once per process, after the application object.
    static void install();
    static ControlPalette& instance();
    static ControlPalette* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // text, moved just far enough from background to be read as text (Contrast::ensured).
    Q_INVOKABLE QColor readable(const QColor& text, const QColor& background) const;
    // A symbol's, a control edge's or a disabled text's colour, moved just far enough from
    // background to be seen (Contrast::kSymbol).
    Q_INVOKABLE QColor distinct(const QColor& color, const QColor& background) const;
    // The outline of a text field or a check box (YorvPalette::edge).
    Q_INVOKABLE QColor edge(const QColor& windowText, const QColor& window, const QColor& base) const;
    // The outline of a focused text field or check box (YorvPalette::focusEdge).
    Q_INVOKABLE QColor focusEdge(const QColor& highlight, const QColor& window, const QColor& base) const;

    const QPalette& palette() const { return palette_; }
    YorvColorGroup* active() const { return active_; }
    YorvColorGroup* disabled() const { return disabled_; }

    void applyTo(QQuickWindow& window) const;
    // A popup created after its window was shown (it takes no palette of its own then).
    Q_INVOKABLE void adopt(QObject* popup) const;
    void applyTo(QWidget& window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlPalette();
    void follow();

    QPalette palette_;
    YorvColorGroup* active_;
    YorvColorGroup* disabled_;
};
