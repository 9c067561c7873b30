/*
 * Offers the tray icon and its menu on the session bus and tracks whether a host is there to show
 * them. Registration is a chain of asynchronous calls: registerWithWatcher() asks the watcher to
 * take the item, its success leads to askForHost(), and that answer ends in setHost(), which
 * announces changes. A change of the watcher's owner or of its hosts enters the same chain again.
 * generation_ ties each answer to the registration it belongs to, so that late ones are dropped.
 */
#include "StatusNotifierItem.h"

#include "DBusMenuExporter.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QMenu>
#include <QtEndian>

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

StatusNotifierItem::StatusNotifierItem(QMenu& menu, QObject* parent)
    : QObject(parent)
    , bus_(QDBusConnection::sessionBus())
    , exporter_(std::make_unique<DBusMenuExporter>(menu)) {
    registerDBusTrayTypes();
    if (!bus_.isConnected()) {
        return;
    }
    // The menu is exported only once the item itself is, and onBus_ becomes true only when both
    // succeed.
    onBus_ = bus_.registerObject(objectPath, this,
                                 QDBusConnection::ExportScriptableContents |
                                     QDBusConnection::ExportAllProperties) &&
             exporter_->exportOn(bus_);
    if (!onBus_) {
        return;
    }
    watcher_ = new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &StatusNotifierItem::watcherOwnerChanged);
    // The slot takes no arguments: whichever signal came, the watcher is asked for the present
    // state.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
        bus_.connect(watcherService, watcherPath, watcherService, QString::fromLatin1(signal), this,
                     SLOT(hostsChanged()));
    }
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (onBus_) {
        bus_.unregisterObject(DBusMenuExporter::objectPath);
        bus_.unregisterObject(objectPath);
    }
}

QString StatusNotifierItem::id() const {
    return QCoreApplication::applicationName();
}

QDBusObjectPath StatusNotifierItem::menuPath() const {
    return QDBusObjectPath(DBusMenuExporter::objectPath);
}

void StatusNotifierItem::registerWithWatcher() {
    // Makes earlier answers stale. If the watcher restarts while call 1 is pending, the counter
    // goes to 2 and the answer to call 1 is ignored when it arrives.
    const int generation = ++generation_;
    // The item goes by the connection's own name, at objectPath.
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << bus_.baseService();
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* reply) {
                reply->deleteLater();
                if (generation != generation_) {
                    return;
                }
                registered_ = !reply->isError();
                if (!registered_) {
                    setHost(false); // no watcher (yet), or one that refused the item
                    return;
                }
                askForHost(generation);
            });
}

void StatusNotifierItem::askForHost(int generation) {
    QDBusMessage get = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* reply) {
                reply->deleteLater();
                if (generation != generation_) {
                    return;
                }
                const QDBusPendingReply<QDBusVariant> value = *reply;
                // A failed read counts as no host.
                setHost(!value.isError() && value.value().variant().toBool());
            });
}

void StatusNotifierItem::watcherOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    exporter_->forgetHost(); // the host goes with its watcher; the next is another
    if (newOwner.isEmpty()) {
        // Voids answers still on their way from the watcher that left, which could otherwise set
        // registered_ or host_ to true again.
        ++generation_;
        registered_ = false;
        setHost(false);
    } else {
        registerWithWatcher();
    }
}

void StatusNotifierItem::hostsChanged() {
    exporter_->forgetHost();
    // While a first registration is still unanswered registered_ is false, so this registers again
    // and the new generation replaces the pending one.
    if (registered_) {
        askForHost(generation_);
    } else {
        registerWithWatcher();
    }
}

void StatusNotifierItem::setHost(bool available) {
    // host_ starts empty, which equals neither true nor false, so the first answer is announced
    // even when it is false.
    if (host_ == available) {
        return;
    }
    host_ = available;
    emit hostAvailableChanged(available);
}

void StatusNotifierItem::redrawMenuImages() {
    if (exporter_) {
        exporter_->redrawImages();
    }
}

void StatusNotifierItem::setIcon(const QIcon& icon) {
    icon_ = icon;
    // Emptying the cache makes iconPixmap() draw afresh, and iconRead() turns false until it has
    // done so for a non-null icon.
    images_.clear();
    if (onBus_) {
        emit NewIcon();
    }
}

QList<DBusTrayImage> StatusNotifierItem::iconPixmap() const {
    if (images_.isEmpty() && !icon_.isNull()) {
        for (int side : iconSides) {
            const QImage image =
                icon_.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
            // The size is taken from the image, since QIcon may return a pixmap of another size
            // than the one asked for.
            DBusTrayImage entry{image.width(), image.height(), {}};
            // Four bytes a pixel with no padding between rows: a 22 by 22 image takes 1936 bytes.
            entry.pixels.resize(qsizetype(image.width()) * image.height() * 4);
            auto* out = reinterpret_cast<quint32*>(entry.pixels.data());
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                // An ARGB32 pixel is a number in the machine's byte order; big-endian order puts
                // its bytes as alpha, red, green, blue on any machine.
                for (int x = 0; x < image.width(); ++x) {
                    *out++ = qToBigEndian(line[x]);
                }
            }
            images_ << entry;
        }
    }
    return images_;
}

DBusTrayToolTip StatusNotifierItem::toolTip() const {
    return DBusTrayToolTip{{}, {}, title(), {}};
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    emit menuRequested(QPoint(x, y));
}

// Empty but still exported, so a host that calls it gets a normal reply instead of an
// unknown-method error.
void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::Scroll(int, const QString&) {}
