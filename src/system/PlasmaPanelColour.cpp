#include "PlasmaPanelColour.h"

#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {
const QString plasmarc = QStringLiteral("plasmarc");
const QString kdeglobals = QStringLiteral("kdeglobals");
const QString windowColours = QStringLiteral("Colors:Window");
const QString background = QStringLiteral("BackgroundNormal");

QString configFile(const QString& name) {
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, name);
}

// An entry of an INI file as KDE writes them; empty when missing.
QString entry(const QString& path, const QString& group, const QString& key) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream in(&file);
    bool inGroup = false;
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == u'[' + group + u']';
        } else if (inGroup) {
            // "Key=value", or "Key[$e]=value" with KDE's flags.
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0 && line.left(equals).section(u'[', 0, 0).trimmed() == key) {
                return line.mid(equals + 1).trimmed();
            }
        }
    }
    return {};
}

// A "r,g,b" entry of an INI file, invalid when missing or malformed.
QColor colourEntry(const QString& path, const QString& group, const QString& key) {
    const QStringList channels = entry(path, group, key).split(u',');
    if (channels.size() != 3) {
        return {};
    }
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = channels.at(i).trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255) {
            return {};
        }
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// The colour scheme's window colour (kdeglobals), which Plasma's menus are drawn in.
QColor schemeColour() {
    return colourEntry(configFile(kdeglobals), windowColours, background);
}

// The panel's colour: the desktop theme's own, else the colour scheme's (`scheme`).
QColor panelColour(const QColor& scheme) {
    const QString theme = entry(configFile(plasmarc), QStringLiteral("Theme"), QStringLiteral("name"));
    // The name picks a folder: one that is not a plain name (a path) picks none.
    if (!theme.isEmpty() && !theme.contains(u'/') && !theme.startsWith(u'.')) {
        const QString colours = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QStringLiteral("plasma/desktoptheme/%1/colors").arg(theme));
        const QColor own = colourEntry(colours, windowColours, background);
        if (own.isValid()) {
            return own;
        }
    }
    return scheme;
}
} // namespace

PlasmaPanelColour::PlasmaPanelColour(QObject* parent)
    : QObject(parent)
    , menuColour_(schemeColour())
    , colour_(panelColour(menuColour_)) {
    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, &PlasmaPanelColour::reread);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    watch();
}

void PlasmaPanelColour::reread() {
    watch();
    const QColor menuNow = schemeColour();
    const QColor now = panelColour(menuNow);
    if (now != colour_ || menuNow != menuColour_) {
        colour_ = now;
        menuColour_ = menuNow;
        emit changed();
    }
}

void PlasmaPanelColour::watch() {
    // A file written anew (KDE saves into a new file, then renames it) drops its watch, and one
    // made later has none yet: the folder's watch sees both.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!QFile::exists(folder)) {
        return;
    }
    QStringList paths{folder};
    for (const QString& name : {plasmarc, kdeglobals}) {
        if (QFile::exists(folder + u'/' + name)) {
            paths << folder + u'/' + name;
        }
    }
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : std::as_const(paths)) {
        if (!watched.contains(path)) {
            watcher_.addPath(path);
        }
    }
}
