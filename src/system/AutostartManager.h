#pragma once

#include "IAutostartManager.h"

#include <QString>
#include <QStringList>

// Launch at login through an XDG autostart entry: "<application id>.desktop" in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart). The entry is enabled when it exists, is a
// desktop entry, and says neither Hidden=true nor X-GNOME-Autostart-enabled=false.
class AutostartManager : public IAutostartManager {
public:
    struct Locations {
        QString userConfigHome;          // $XDG_CONFIG_HOME, else ~/.config
        QStringList systemConfigFolders; // $XDG_CONFIG_DIRS, else /etc/xdg
        QString installedExecutable;     // where the package installs the executable
        static Locations fromEnvironment();
    };

    // The executable started at login (the running one); its absolute path is written quoted into
    // the entry (see entryExecutable).
    AutostartManager(QString applicationId, QString executablePath,
                     Locations locations = Locations::fromEnvironment());

    bool isEnabled() const override;
    // On: writes the entry atomically (the folder is made when missing). Off: deletes it, or,
    // when the system's autostart folders hold an entry of the same id, writes one that hides it.
    void setEnabled(bool enabled) override;

    QString entryPath() const;
    // The entry's text for this executable.
    QString entryText() const;
    // The Exec value for a path: quoted, with the characters the desktop entry format reserves
    // escaped; throws SystemTaskError for a path that cannot be written (control characters).
    static QString execValue(const QString& absolutePath);
    // The program the entry starts for the running one: the installed executable when the running
    // program is it, also once an update has replaced it (its path then reads empty or
    // "<path> (deleted)"); else the running program. Throws SystemTaskError when neither is known.
    static QString entryExecutable(const QString& running, const QString& installed);
    // Whether an entry's text enables launch at login.
    static bool entryEnables(const QByteArray& text);

private:
    void writeEntry(const QByteArray& text) const;
    bool systemEntryExists() const;

    QString applicationId_;
    QString executablePath_;
    Locations locations_;
};
