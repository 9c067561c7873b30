#pragma once

#include <QJSValue>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QQmlEngine;
class QQuickItem;

// Clicks a popup (a sheet, an alert, a popover) wherever it lies over what takes the pointer in
// the window behind it (an item that accepts mouse buttons, or one with pointer handlers), and
// tells what behind the popup took part in a click: an item sent the press or the release, or a
// grab of the point by an item or a pointer handler behind it, even a passive one (a TapHandler
// taps on the release once it has one). The popup is looked at every few pixels, and clicked once
// in each place that differs in what takes the pointer there (behind it and in it), at the place's
// middle point: the window delivers a click alike anywhere in one place. A click that closed the
// popup opens it again before the next (by `reopen`, when given, else by its open()). The items of
// every popup and the overlay's dimming are not behind. Every Qt Quick Test engine of the screens
// has it as the singleton PopupClicks of Orbel.Test:
//
//     const result = PopupClicks.clickOver(sheet, 6); // { points: n, clicks: k, leaks: ["...", ...] }
class PopupClickProbe : public QObject {
    Q_OBJECT

public:
    static void registerWith(QQmlEngine& engine);

    Q_INVOKABLE QVariantMap clickOver(QObject* popup, int step, QJSValue reopen = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool behind(const QObject* object) const;
    void noteLeak(const QString& what);

    QPointer<QQuickItem> overlay_;
    QPoint point_;
    bool clicking_ = false; // not while the popup opens again
    QStringList leaks_;
};
