#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Faults the contrast audit finds that wait for their mend: listed in a file, one a line, as the
// parts of the failure's report that name it, separated by " | " (the picture or window, then the
// item and the kind: `settings/SettingsGeneral-dark | SettingsView.qml: TabButton tab_General
// "General", selected tab`). A failure whose report holds every part of a line is reported as
// awaited and does not count. Empty lines and lines starting with # are left alone.
class AwaitedFaults {
public:
    AwaitedFaults() = default;
    // An unreadable file awaits nothing, and says so.
    explicit AwaitedFaults(const QString& file);

    bool awaits(const QString& report) const;

private:
    QList<QStringList> entries_;
};
