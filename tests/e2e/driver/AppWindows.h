#pragma once

#include "StepRunner.h"

#include <QString>

class QAbstractButton;
class QAction;
class QMessageBox;
class QQuickItem;
class QQuickWindow;
class QWidget;

// What a user of the app sees and clicks, found from inside the app by what they read: windows by
// title, the menu's rows by their text, alerts by their title, a window's controls by their names.
// Each click is a real input event (QTest), sent once the control is there to take it.
namespace AppWindows {
// The shown Qt Quick window of that title.
QQuickWindow* quickWindow(const QString& title);
// The shown widget window whose title starts with `titleStart`.
QWidget* widgetWindow(const QString& titleStart);
// The alert of that title while it is up.
QMessageBox* alert(const QString& title);
// The enabled row of the menu's own window (a desktop without a tray) whose title is `title`.
QWidget* menuWindowRow(const QString& title);
// The enabled action of the tray's menu whose text starts with `text` (what a tray host triggers).
QAction* trayMenuAction(const QString& text);

// Steps: each waits until its target is there, then acts once.
StepRunner::Attempt clickMenuWindowRow(const QString& title);
StepRunner::Attempt clickAlertButton(const QString& alertTitle, const QString& button);
// Clicks the named item of the window once it is shown, enabled, inside the window and has held
// still for a few ticks (a page that slides in has arrived).
StepRunner::Attempt clickItem(const QString& windowTitle, const QString& itemName);
// Types the text and Return once the keyboard focus is inside the named item (a page) of the window.
StepRunner::Attempt typeInto(const QString& windowTitle, const QString& itemName,
                             std::function<QString()> text);
// Whether the named item of the window has `property` true.
bool itemIs(const QString& windowTitle, const QString& itemName, const char* property);
} // namespace AppWindows
