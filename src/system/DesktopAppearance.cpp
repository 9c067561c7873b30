/*
 * Follows the desktop's colours: the portal's colour scheme, Xfce's panel and theme settings,
 * Plasma's panel colours and the X11 tray colours. The constructor chooses the sources by desktop
 * name, subscribes to changes and starts asynchronous reads. First answers and later change
 * signals meet in the same setters, setScheme() and setXfconf(), which update the fields and emit
 * signals. The D-Bus values are therefore not yet known when the constructor returns.
 */
#include "DesktopAppearance.h"

#include "DebugManager.h"
#include "PlasmaPanelColour.h"
#include "X11Screen.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");
const QString xfconfService = QStringLiteral("org.xfce.Xfconf");
const QString xfconfPath = QStringLiteral("/org/xfce/Xfconf");
const QString xfconfInterface = QStringLiteral("org.xfce.Xfconf");
const QString panelChannel = QStringLiteral("xfce4-panel");
const QString darkModeProperty = QStringLiteral("/panels/dark-mode");
const QString xsettingsChannel = QStringLiteral("xsettings");
const QString themeProperty = QStringLiteral("/Net/ThemeName");

// The variable may name several desktops: "ubuntu:GNOME" gives two entries, and a match on either
// counts.
QStringList currentDesktops() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
}

// Strips every layer of D-Bus variant, since a value may arrive wrapped more than once: the
// portal's Read answers with a variant inside a variant, while its change signal has one layer
// fewer.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}
} // namespace

DesktopAppearance::DesktopAppearance(QObject* parent)
    : QObject(parent)
    , desktops_(currentDesktops()) {
    if (desktops_.contains(QStringLiteral("KDE"))) {
        plasmaPanel_ = new PlasmaPanelColour(this);
        connect(plasmaPanel_, &PlasmaPanelColour::changed, this, &DesktopAppearance::plasmaColoursChanged);
    }
    if (desktops_.contains(QStringLiteral("XFCE"))) {
        readXfcePanel();
    }
    readPortal();
    trayColours_ = X11Screen::trayColours();
    // The slot is passed by name, so renaming readTrayColours() means changing this string too;
    // the compiler will not notice a mismatch.
    X11Screen::watchTrayManagers(this, "readTrayColours()");
}

// Outside KDE there is no Plasma source, and the invalid QColor tells the caller so.
QColor DesktopAppearance::plasmaPanel() const {
    return plasmaPanel_ ? plasmaPanel_->colour() : QColor();
}

QColor DesktopAppearance::plasmaMenu() const {
    return plasmaPanel_ ? plasmaPanel_->menuColour() : QColor();
}

void DesktopAppearance::readPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribes before reading, so a change made between the two steps is not missed.
    subscribe(bus, portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"),
              SLOT(onPortalSettingChanged(QDBusMessage)), QStringLiteral("The desktop's colour scheme"));
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearance << colorScheme;
    readVariant(bus, read, [this](const std::optional<QVariant>& value) {
        // A failed read, as on a desktop without the portal, leaves the scheme as it was.
        if (value) {
            setScheme(*value);
        }
    });
}

void DesktopAppearance::subscribe(QDBusConnection& bus, const QString& service, const QString& path,
                                  const QString& interface, const QString& signal, const char* slot,
                                  const QString& what) {
    // Slots take the whole message: Qt's bus will not connect a signal whose last argument is a
    // variant to a slot taking QDBusVariant.
    if (!bus.connect(service, path, interface, signal, this, slot)) {
        Log::warning(what + QStringLiteral(" is not followed: ") + bus.lastError().message());
    }
}

// Sends the call without blocking and passes done the unwrapped value, or nullopt on an error. An
// answer of another type than a variant is an error as well. With this object as parent and
// context, done cannot run once the object is destroyed.
void DesktopAppearance::readVariant(QDBusConnection& bus, const QDBusMessage& call,
                                    std::function<void(const std::optional<QVariant>&)> done) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                done(reply.isError() ? std::nullopt : std::optional(unwrapped(reply.value().variant())));
                // Deleted later because the watcher is still emitting its signal at this point.
                finished->deleteLater();
            });
}

void DesktopAppearance::onPortalSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signal reports each portal setting as namespace, key and value, so the others must be
    // filtered out.
    if (arguments.size() == 3 && arguments.at(0).toString() == appearance &&
        arguments.at(1).toString() == colorScheme) {
        setScheme(arguments.at(2));
    }
}

void DesktopAppearance::readXfcePanel() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    subscribe(bus, xfconfService, xfconfPath, xfconfInterface, QStringLiteral("PropertyChanged"),
              SLOT(onXfconfPropertyChanged(QDBusMessage)), QStringLiteral("The panel's dark mode"));
    readXfconf(bus, xsettingsChannel, themeProperty);
    readXfconf(bus, panelChannel, darkModeProperty);
}

void DesktopAppearance::readXfconf(QDBusConnection& bus, const QString& channel, const QString& property) {
    QDBusMessage read = QDBusMessage::createMethodCall(xfconfService, xfconfPath, xfconfInterface,
                                                       QStringLiteral("GetProperty"));
    read << channel << property;
    // Unset (an error) is the default: a panel that is not dark, a theme not named dark.
    readVariant(bus, read, [this, channel, property](const std::optional<QVariant>& value) {
        setXfconf(channel, property, value.value_or(QVariant()));
    });
}

void DesktopAppearance::onXfconfPropertyChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The arguments are channel, property and value; setXfconf() ignores the properties not
    // followed here.
    if (arguments.size() == 3) {
        setXfconf(arguments.at(0).toString(), arguments.at(1).toString(), unwrapped(arguments.at(2)));
    }
}

void DesktopAppearance::setXfconf(const QString& channel, const QString& property, const QVariant& value) {
    if (channel == panelChannel && property == darkModeProperty) {
        xfceDarkMode_ = value.toBool();
    } else if (channel == xsettingsChannel && property == themeProperty) {
        gtkTheme_ = value.toString();
    } else {
        return;
    }
    // Sent for each answer or change, even when the value is the same, so a listener also learns
    // that a first read has finished.
    emit xfceSettingRead();
}

void DesktopAppearance::setScheme(const QVariant& value) {
    // Only 0 to 2 are cast to the enum; a 3 becomes noPreference. A value that is not a number
    // converts to 0.
    const uint raw = unwrapped(value).toUInt();
    const ColourScheme scheme = raw <= 2 ? ColourScheme(raw) : ColourScheme::noPreference;
    if (scheme != scheme_) {
        scheme_ = scheme;
        emit colourSchemeChanged();
    }
}

// Reads the colours afresh when the tray manager changes, since they may differ under the new one.
void DesktopAppearance::readTrayColours() {
    trayColours_ = X11Screen::trayColours();
    emit trayColoursRead();
}
