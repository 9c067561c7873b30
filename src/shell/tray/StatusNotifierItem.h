#pragma once

#include "AppIdentity.h"
#include "DBusTrayTypes.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>

class DBusMenuExporter;
class QDBusServiceWatcher;
class QMenu;

// The app's item in a StatusNotifierItem host (the D-Bus trays of KDE, Xfce, GNOME's AppIndicator
// extension), with the menu exported over DBusMenu. The item is menu-only: the host opens the one
// menu on either click and places it itself. It has no Activate: a host that calls it anyway gets
// D-Bus's unknown-method error, on which hosts open the exported menu (or stop calling it), so
// that a click never brings a second menu beside the host's.
//
// The item registers with the StatusNotifierWatcher whenever one appears on the session bus (at
// start or later: a panel restarted, an extension turned on), and follows whether a host is there
// to show it. A registration the watcher refused is tried again when a host comes, so that a host
// is counted only for an item it shows. Nothing is polled and no call blocks: each answer and each of the
// watcher's signals updates hostAvailable(). When the watcher or its hosts change, the menu's
// export starts afresh with the host that comes (DBusMenuExporter::forgetHost).
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyName)
    Q_PROPERTY(QString IconName READ emptyName)
    Q_PROPERTY(QList<DBusTrayImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(QList<DBusTrayImage> OverlayIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(QList<DBusTrayImage> AttentionIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionMovieName READ emptyName)
    Q_PROPERTY(DBusTrayToolTip ToolTip READ toolTip)
    Q_PROPERTY(QString IconAccessibleDesc READ title)
    Q_PROPERTY(QString AttentionAccessibleDesc READ title)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)

public:
    static inline const QString objectPath = QStringLiteral("/StatusNotifierItem");
    // The sides at which the icon is offered; the host picks the one that fits its panel.
    static inline const QList<int> iconSides{16, 22, 24, 32, 48, 64};

    // Exports the item and the menu on the session bus and starts following the watcher.
    explicit StatusNotifierItem(QMenu& menu, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether a session bus is there to offer the item on.
    bool onBus() const { return onBus_; }
    // Whether the item is registered with a watcher that has a host; empty until the first answer.
    std::optional<bool> hostAvailable() const { return host_; }

    void setIcon(const QIcon& icon);
    // Whether a host has read the icon since it last changed.
    bool iconRead() const { return icon_.isNull() || !images_.isEmpty(); }
    // Draws the menu's images for the host again (DBusMenuExporter::redrawImages).
    void redrawMenuImages();

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const { return AppIdentity::displayName; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyName() const { return {}; }
    QList<DBusTrayImage> iconPixmap() const;
    QList<DBusTrayImage> noImages() const { return {}; }
    DBusTrayToolTip toolTip() const;
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menuPath() const;

public slots:
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);

    // hostAvailable() has its first answer or changed.
    void hostAvailableChanged(bool available);
    // A host that does not draw the menu asked for it at this point of the screen (zero: unknown).
    void menuRequested(const QPoint& position);

private slots:
    void watcherOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void hostsChanged();

private:
    void registerWithWatcher();
    void askForHost(int generation);
    void setHost(bool available);

    QDBusConnection bus_;
    std::unique_ptr<DBusMenuExporter> exporter_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QIcon icon_;
    mutable QList<DBusTrayImage> images_; // the icon's images, made when a host first asks
    std::optional<bool> host_;
    bool onBus_ = false;
    bool registered_ = false; // with the watcher there now
    int generation_ = 0;      // the watcher's appearance the answers belong to
};
