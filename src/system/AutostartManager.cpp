/*
 * Turns launch at login on and off by writing, hiding or deleting the user's autostart entry, and
 * reads that entry back to tell whether it is on. Locations supplies the folders and the installed
 * program; entryText() builds the entry from entryExecutable() and execValue(), and writeEntry()
 * stores it. No state is cached, so isEnabled() also follows changes made by other programs.
 */
#include "AutostartManager.h"

#include "AppIdentity.h"
#include "SystemTaskError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifndef ORBEL_INSTALLED_EXECUTABLE
#define ORBEL_INSTALLED_EXECUTABLE ""
#endif

namespace {

QString autostartFolder(const QString& configFolder) {
    return configFolder + QStringLiteral("/autostart");
}

// Returns the key's value from the [Desktop Entry] group, or an empty string when it is absent;
// inGroup tells a missing key from a missing group. Spaces around '=' are dropped, so "Hidden =
// true" gives "true". Keys in other groups, such as an action's, are skipped, and the last of
// several equal keys wins.
QString desktopEntryGroupValue(const QByteArray& text, const QByteArray& key, bool* inGroup = nullptr) {
    bool inDesktopEntry = false;
    bool sawGroup = false;
    QString value;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            inDesktopEntry = line == "[Desktop Entry]";
            sawGroup = sawGroup || inDesktopEntry;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inDesktopEntry && equals > 0 && line.left(equals).trimmed() == key) {
            value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        }
    }
    if (inGroup) {
        *inGroup = sawGroup;
    }
    return value;
}

} // namespace

AutostartManager::Locations AutostartManager::Locations::fromEnvironment() {
    Locations locations;
    locations.userConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules call for absolute paths, so a relative value is treated as
    // unset.
    if (locations.userConfigHome.isEmpty() || QDir::isRelativePath(locations.userConfigHome)) {
        locations.userConfigHome = QDir::homePath() + QStringLiteral("/.config");
    }
    // Empty and relative parts are dropped: "/etc/xdg::conf:/opt/xdg" gives /etc/xdg and /opt/xdg,
    // in that order.
    for (const QString& folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder)) {
            locations.systemConfigFolders.append(folder);
        }
    }
    if (locations.systemConfigFolders.isEmpty()) {
        locations.systemConfigFolders.append(QStringLiteral("/etc/xdg"));
    }
    locations.installedExecutable = QStringLiteral(ORBEL_INSTALLED_EXECUTABLE);
    return locations;
}

AutostartManager::AutostartManager(QString applicationId, QString executablePath, Locations locations)
    : applicationId_(std::move(applicationId))
    , executablePath_(std::move(executablePath))
    , locations_(std::move(locations)) {}

QString AutostartManager::entryPath() const {
    return autostartFolder(locations_.userConfigHome) + u'/' + applicationId_ + QStringLiteral(".desktop");
}

bool AutostartManager::entryEnables(const QByteArray& text) {
    bool isDesktopEntry = false;
    const QString hidden = desktopEntryGroupValue(text, "Hidden", &isDesktopEntry);
    if (!isDesktopEntry) {
        return false;
    }
    const QString gnomeEnabled = desktopEntryGroupValue(text, "X-GNOME-Autostart-enabled");
    // A missing key reads as empty and so leaves the entry enabled. The comparison is exact:
    // "True" does not count as "true".
    return hidden != QStringLiteral("true") && gnomeEnabled != QStringLiteral("false");
}

bool AutostartManager::isEnabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return entryEnables(file.read(64 * 1024));
}

QString AutostartManager::execValue(const QString& absolutePath) {
    QString quoted;
    for (const QChar c : absolutePath) {
        // A line break here would end the Exec line and let the rest of the path be read as
        // further keys.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            throw SystemTaskError(
                QStringLiteral("The program's path cannot be written into a desktop entry."));
        }
        // Inside quotes, '"', '`', '$' and '\' take a backslash; the string escape then doubles
        // every backslash, and '%' is written '%%' (field codes).
        if (c == u'"' || c == u'`' || c == u'$') {
            quoted += QStringLiteral("\\\\");
        } else if (c == u'\\') {
            quoted += QStringLiteral("\\\\\\");
        } else if (c == u'%') {
            quoted += u'%';
        }
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

QString AutostartManager::entryExecutable(const QString& running, const QString& installed) {
    static const QString deleted = QStringLiteral(" (deleted)");
    // Linux adds this suffix to the path of a running program whose file was removed or replaced:
    // "/usr/bin/app (deleted)" is taken as /usr/bin/app.
    const QString path = running.endsWith(deleted) ? running.chopped(deleted.size()) : running;
    if (!installed.isEmpty()) {
        const QFileInfo runningFile(path);
        const QFileInfo installedFile(installed);
        // The plain comparison also works when the file is gone. The canonical one sees through
        // symbolic links, but needs the exists() test: canonicalFilePath() is empty for a missing
        // file, so two missing files would look the same.
        if (path.isEmpty() || runningFile.absoluteFilePath() == installedFile.absoluteFilePath() ||
            (runningFile.exists() && runningFile.canonicalFilePath() == installedFile.canonicalFilePath())) {
            return installedFile.absoluteFilePath();
        }
    }
    if (path.isEmpty()) {
        throw SystemTaskError(QStringLiteral("The program's path is not known."));
    }
    return QFileInfo(path).absoluteFilePath();
}

QString AutostartManager::entryText() const {
    const QString path = entryExecutable(executablePath_, locations_.installedExecutable);
    // Both values go into one arg() call, which does not search inserted text again; with chained
    // calls, a "%2" within the first value would be replaced too.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(AppIdentity::displayName, execValue(path));
}

void AutostartManager::writeEntry(const QByteArray& text) const {
    const QString folder = autostartFolder(locations_.userConfigHome);
    if (!QDir().mkpath(folder)) {
        throw SystemTaskError(QStringLiteral("Could not create the folder %1.").arg(folder));
    }
    // QSaveFile writes to a temporary file and renames it on commit(), so a failure at any of
    // these steps leaves the previous entry as it was.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw SystemTaskError(QStringLiteral("Could not write %1: %2").arg(entryPath(), file.errorString()));
    }
}

bool AutostartManager::systemEntryExists() const {
    for (const QString& folder : locations_.systemConfigFolders) {
        if (QFileInfo::exists(autostartFolder(folder) + u'/' + applicationId_ + QStringLiteral(".desktop"))) {
            return true;
        }
    }
    return false;
}

void AutostartManager::setEnabled(bool enabled) {
    if (enabled) {
        writeEntry(entryText().toUtf8());
        return;
    }
    // Deleting the user's entry would bring the system's entry of the same name back into force;
    // an entry with Hidden=true overrides it.
    if (systemEntryExists()) {
        writeEntry(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nHidden=true\n")
                       .arg(AppIdentity::displayName)
                       .toUtf8());
        return;
    }
    QFile file(entryPath());
    // An entry that does not exist is already off, so only a failed removal is an error.
    if (file.exists() && !file.remove()) {
        throw SystemTaskError(QStringLiteral("Could not remove %1: %2").arg(entryPath(), file.errorString()));
    }
}
