/*
 * Qt's accessibility update handler is a plain function pointer, so the log that is recording is
 * kept in file-wide state. start() points that state at the object and its list and installs
 * update(), which appends one described line for each focus event; stop() undoes this. One log
 * records at a time: a later start() takes over from an earlier log, whose own stop() then does
 * nothing.
 */
#include "AccessibleFocusLog.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlEngine>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {
QPointer<AccessibleFocusLog> recording;
// Points into the recording object's stops_, so it is valid only while that object lives.
QStringList* recorded = nullptr;

QString describe(QAccessibleInterface& focused) {
    QString line = QStringLiteral("%1 '%2'").arg(
        QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(focused.role())),
        focused.text(QAccessible::Name));
    // The nearest dialog above wins when dialogs nest. The walk begins at the parent, so a focused
    // dialog is not named as its own container.
    for (QAccessibleInterface* up = focused.parent(); up; up = up->parent()) {
        if (up->role() == QAccessible::Dialog) {
            return line + QStringLiteral(" in '%1'").arg(up->text(QAccessible::Name));
        }
    }
    return line;
}
} // namespace

void AccessibleFocusLog::registerWith(QQmlEngine& engine) {
    auto* log = new AccessibleFocusLog;
    log->setParent(&engine);
    qmlRegisterSingletonInstance("Orbel.Test", 1, 0, "FocusLog", log);
}

AccessibleFocusLog::~AccessibleFocusLog() {
    // The engine owns the log and may go while it records; the handler must not outlive the list.
    stop();
}

void AccessibleFocusLog::start() {
    stops_.clear();
    recording = this;
    recorded = &stops_;
    QAccessible::installUpdateHandler(&AccessibleFocusLog::update);
    // What the desktop's accessibility bridge does when a screen reader listens (the test's
    // platform has none that listens).
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->setActive(true);
    }
}

void AccessibleFocusLog::stop() {
    if (recording == this) {
        QAccessible::installUpdateHandler(nullptr);
        if (QPlatformAccessibility* platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility()) {
            platform->setActive(false);
        }
        recording = nullptr;
        recorded = nullptr;
    }
}

void AccessibleFocusLog::update(QAccessibleEvent* event) {
    if (!recording || !recorded || event->type() != QAccessible::Focus) {
        return;
    }
    if (QAccessibleInterface* focused = event->accessibleInterface()) {
        recorded->append(describe(*focused));
    }
}
