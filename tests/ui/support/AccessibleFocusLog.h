#pragma once

#include <QObject>
#include <QStringList>

class QAccessibleEvent;
class QQmlEngine;

// What a screen reader is told of the keyboard's focus: each accessible focus event the screens
// send, as "Role 'name'", with " in 'title'" where the focused object lies in a dialog (a sheet,
// an alert, a popover, named by its title). Accessibility is on while it records. Every Qt Quick
// Test engine of the screens has it as the singleton FocusLog of Orbel.Test:
//
//     FocusLog.start(); ...; compare(FocusLog.stops, ["Button 'Cancel' in 'Reboot the Orbel'"]);
class AccessibleFocusLog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList stops READ stops)

public:
    static void registerWith(QQmlEngine& engine);
    ~AccessibleFocusLog() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    QStringList stops() const { return stops_; }

private:
    static void update(QAccessibleEvent* event);

    QStringList stops_;
};
