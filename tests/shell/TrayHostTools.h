#pragma once

// What the tests against real tray hosts share: running a tool while the event loop turns, the
// StatusNotifierWatcher's view of this process's item, whether the host has read the exported
// menu, and pictures of the screen.

#include "DBusMenuExporter.h"
#include "StatusNotifierItem.h"
#include "SymbolContrast.h"
#include "TrayGlyphColour.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <functional>

namespace TrayHostTools {

inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// How long the tests wait at most for a host's step (a panel's start, a reading, a picture that
// holds still): generous, for a loaded machine under the sanitizers; each wait ends as soon as its
// condition holds.
inline constexpr int hostStep = 60000;

// tries: how many times a tool that fails is run (one that reads windows which may go while it
// reads them, xdotool's search, fails then), the last failure told.
inline QString run(const QString& program, const QStringList& arguments, int tries = 1) {
    // The event loop keeps turning meanwhile: the host calls this process while it opens the menu.
    QProcess process;
    for (int left = tries; left > 0; --left) {
        process.start(program, arguments);
        const bool ended =
            QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, hostStep);
        if (ended && process.exitCode() == 0) {
            break;
        }
        if (left == 1 || !ended) {
            qWarning() << program << arguments << process.readAllStandardError();
            break;
        }
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool hostRegistered() {
    QDBusInterface watcher(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// Whether the watcher lists an item of this process.
inline bool itemListed() {
    QDBusInterface watcher(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
        if (bus->servicePid(item.section(u'/', 0, 0)).value() == uint(QCoreApplication::applicationPid())) {
            return true;
        }
    }
    return false;
}

// Whether the host has read this process's exported menu as it is now (DBusMenuExporter::hostUpToDate).
inline bool hostHasTheMenu() {
    const auto* exporter = qobject_cast<DBusMenuExporter*>(
        QDBusConnection::sessionBus().objectRegisteredAt(DBusMenuExporter::objectPath));
    return exporter && exporter->hostUpToDate();
}

// Waits (at most `milliseconds`) until the host has read this process's exported menu as it is now and
// taken in the answers: a host reads the layout, then the entries' properties, and fills its menu as
// the answers come. Once the layout is read, the watcher is asked a question twice, the event loop
// turning between (the host's further readings are answered meanwhile); xfce4-panel's and GNOME
// Shell's watcher is the host's own process, which answers after what came before: the answers it
// was sent. Without this, a click can come before the host has the rows, and shows nothing.
inline bool waitForTheHostsMenu(int milliseconds = hostStep) {
    int answered = 0;
    return QTest::qWaitFor(
        [&answered] {
            answered = hostHasTheMenu() && hostRegistered() ? answered + 1 : 0;
            return answered >= 2;
        },
        milliseconds);
}

// Whether the host has read this process's item's icon as it is now.
inline bool hostHasTheIcon() {
    const auto* item = qobject_cast<StatusNotifierItem*>(
        QDBusConnection::sessionBus().objectRegisteredAt(StatusNotifierItem::objectPath));
    return item && item->iconRead();
}

// Takes a picture with `take` every quarter of a second (an animation's frames differ within that)
// until two in a row are alike and `wanted` takes the picture, for at most hostStep; the last picture.
template <typename Picture>
Picture stillPicture(const std::function<Picture()>& take,
                     const std::function<bool(const Picture&)>& wanted = {}) {
    Picture last;
    Picture now = take();
    QElapsedTimer taken;
    taken.start();
    (void)QTest::qWaitFor(
        [&] {
            if (taken.elapsed() < 250) {
                return false;
            }
            last = std::exchange(now, take());
            taken.restart();
            return now == last && (!wanted || wanted(now));
        },
        hostStep);
    return now;
}

// Keeps a picture of the screen beside $ORBEL_TRAY_HOST_PICTURE's (when set).
inline void picture(const QString& name, const QStringList& crop = {}) {
    const QString first = qEnvironmentVariable("ORBEL_TRAY_HOST_PICTURE");
    if (first.isEmpty()) {
        return;
    }
    const QString path = QFileInfo(first).dir().filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    run(QStringLiteral("import"),
        QStringList{QStringLiteral("-window"), QStringLiteral("root")} + crop + QStringList{path});
}

// The commonest colour of the image, of the pixels `counted` accepts (all of them by default): the
// measure the app takes of the panel behind its XEmbed icon.
inline QColor commonest(const QImage& image, const std::function<bool(const QColor&)>& counted = {}) {
    return TrayGlyphColour::commonestColour(image, counted);
}

// A symbol in a picture of a host's menu: the lines it spans and the contrast of its strongest
// pixel and of its body (inkFigures) against the menu's colour.
struct MenuSymbol {
    int top = 0;
    int bottom = 0;
    double contrast = 1.0;
    double body = 1.0;
};

// The bands of lines of `area` in the picture that `ink` accepts a pixel of, top to bottom, as
// [top, bottom]; those `thinnest` lines high or less (a separator's or a frame's) left out.
inline QList<QPair<int, int>> inkBands(const QImage& picture, const QRect& area,
                                       const std::function<bool(const QColor&)>& ink, int thinnest) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QList<QPair<int, int>> bands;
    int top = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool drawn = false;
        for (int x = area.left(); y <= area.bottom() && x <= area.right() && !drawn; ++x) {
            drawn = ink(image.pixelColor(x, y));
        }
        if (drawn && top < 0) {
            top = y;
        } else if (!drawn && top >= 0) {
            if (y - top > thinnest) {
                bands.append({top, y - 1});
            }
            top = -1;
        }
    }
    return bands;
}

// The symbols in a column of a picture of a host's menu, top to bottom: each a run of lines with a
// pixel other than the menu's colour. A separator's line (a pixel or two high) is the host's, not
// a symbol.
inline QList<MenuSymbol> menuSymbols(const QImage& menu, const QRect& column, const QColor& background) {
    const QImage image = menu.convertToFormat(QImage::Format_RGB32);
    QList<MenuSymbol> symbols;
    const auto drawn = [&background](const QColor& pixel) { return pixel.rgb() != background.rgb(); };
    for (const auto& [top, bottom] : inkBands(image, column, drawn, 2)) {
        const QImage band = image.copy(column.left(), top, column.width(), bottom - top + 1);
        symbols << MenuSymbol{top, bottom, symbolContrast(band, background),
                              inkFigures(band, background).median};
    }
    return symbols;
}

// The whole screen now, through a file in the home folder.
inline QImage screenPicture() {
    const QString path = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("screen.png"));
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path);
}

} // namespace TrayHostTools
