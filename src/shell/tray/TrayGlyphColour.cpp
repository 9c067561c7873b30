#include "TrayGlyphColour.h"

#include "Contrast.h"
#include "DebugManager.h"
#include "PlasmaPanelColour.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMetaMethod>

#include <xcb/xcb.h>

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

QStringList currentDesktops() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
}

QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The _NET_SYSTEM_TRAY_COLORS of the first screen's tray manager, empty without one.
QList<quint32> trayColoursProperty() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return {};
    }
    const xcb_atom_t selection = atom(connection, QByteArrayLiteral("_NET_SYSTEM_TRAY_S0"));
    const xcb_atom_t colours = atom(connection, QByteArrayLiteral("_NET_SYSTEM_TRAY_COLORS"));
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE) {
        return {};
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_NONE);
    free(owner);
    if (manager == XCB_NONE) {
        return {};
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, manager, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int index = 0; index < count; ++index) {
            values.append(data[index]);
        }
    }
    free(reply);
    return values;
}
} // namespace

TrayGlyphColour::TrayGlyphColour(QObject* parent)
    : QObject(parent)
    , desktops_(currentDesktops()) {
    if (desktops_.contains(QStringLiteral("KDE"))) {
        plasmaPanel_ = new PlasmaPanelColour(this);
        connect(plasmaPanel_, &PlasmaPanelColour::changed, this, &TrayGlyphColour::changed);
    }
    if (desktops_.contains(QStringLiteral("XFCE"))) {
        readXfcePanel();
    }
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    readPortal();
    readTrayColours();
    // The X platform announces each new or vanished tray manager (only it has the signal).
    if (auto* platform = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface())) {
        const int index = platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)");
        if (index >= 0) {
            connect(platform, platform->metaObject()->method(index), this,
                    metaObject()->method(metaObject()->indexOfSlot("readTrayColours()")),
                    Qt::QueuedConnection);
        }
    }
}

QColor TrayGlyphColour::forXEmbedTray() const {
    const Panel measured = measuredPanel_.isValid() ? shadeOf(measuredPanel_) : panel();
    return choose(announced_, measured, scheme_, QGuiApplication::palette());
}

QList<QColor> TrayGlyphColour::hostMenuBackgrounds() const {
    if (desktops_.contains(QStringLiteral("GNOME"))) {
        // Dark in either scheme; "Other Networks" opens as a section of the menu, on a lighter grey.
        return {QColor(0x30, 0x30, 0x30), QColor(0x42, 0x42, 0x42)};
    }
    if (desktops_.contains(QStringLiteral("XFCE"))) {
        // xfce4-panel draws its menus as its panel: dark in its dark mode or a dark GTK theme.
        switch (panel()) {
        case Panel::dark:
            return {QColor(0x2f, 0x2f, 0x2f)};
        case Panel::light:
            return {QColor(0xff, 0xff, 0xff)};
        case Panel::unknown:
            break;
        }
        return {};
    }
    // Plasma draws them in its colour scheme's colours, which it follows at once when they change
    // (the app's own palette keeps those it started with).
    const QColor plasmaMenu = plasmaPanel_ ? plasmaPanel_->menuColour() : QColor();
    return plasmaMenu.isValid() ? QList<QColor>{plasmaMenu} : QList<QColor>{};
}

void TrayGlyphColour::setMeasuredPanel(const QColor& panel) {
    if (panel != measuredPanel_) {
        measuredPanel_ = panel;
        emit changed();
    }
}

QColor TrayGlyphColour::commonestColour(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb commonest = 0;
    int most = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int count = ++counts[line[x]];
            if (count > most) {
                most = count;
                commonest = line[x];
            }
        }
    }
    return most > 0 ? QColor(commonest) : QColor();
}

QColor TrayGlyphColour::forDesktop() const {
    return choose(std::nullopt, panel(), scheme_, QGuiApplication::palette());
}

TrayGlyphColour::Panel TrayGlyphColour::panel() const {
    return knownPanel(desktops_, plasmaPanel_ ? plasmaPanel_->colour() : QColor(), xfceDarkMode_, gtkTheme_);
}

TrayGlyphColour::Panel TrayGlyphColour::knownPanel(const QStringList& desktops, const QColor& plasmaPanel,
                                                   std::optional<bool> xfceDarkMode,
                                                   const QString& gtkTheme) {
    if (desktops.contains(QStringLiteral("GNOME"))) {
        return Panel::dark; // the top bar is dark in either scheme
    }
    // Before Plasma's colours: an Xfce session that reads KDE's colours too (both named) runs
    // xfce4-panel.
    if (desktops.contains(QStringLiteral("XFCE")) && xfceDarkMode) {
        // Else the panel follows the GTK theme: its dark variants are named so.
        return *xfceDarkMode || gtkTheme.contains(QLatin1String("dark"), Qt::CaseInsensitive) ? Panel::dark
                                                                                              : Panel::light;
    }
    if (desktops.contains(QStringLiteral("KDE")) && plasmaPanel.isValid()) {
        return shadeOf(plasmaPanel);
    }
    return Panel::unknown;
}

QColor TrayGlyphColour::choose(const std::optional<QColor>& announced, Panel panel, Scheme scheme,
                               const QPalette& palette) {
    if (announced && announced->isValid()) {
        return *announced;
    }
    if (panel == Panel::unknown) {
        panel = scheme == Scheme::preferDark    ? Panel::dark
                : scheme == Scheme::preferLight ? Panel::light
                                                : shadeOf(palette.color(QPalette::Active, QPalette::Window));
    }
    return panel == Panel::dark ? lightGlyph : darkGlyph;
}

TrayGlyphColour::Panel TrayGlyphColour::shadeOf(const QColor& background) {
    return Contrast::ratio(lightGlyph, background) > Contrast::ratio(darkGlyph, background) ? Panel::dark
                                                                                            : Panel::light;
}

std::optional<QColor> TrayGlyphColour::announcedForeground(const QList<quint32>& property) {
    if (property.size() < 3 ||
        std::any_of(property.cbegin(), property.cbegin() + 3, [](quint32 v) { return v > 0xffff; })) {
        return std::nullopt;
    }
    return QColor::fromRgba64(quint16(property.at(0)), quint16(property.at(1)), quint16(property.at(2)));
}

void TrayGlyphColour::readPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    follow(bus, portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"),
           SLOT(onPortalSettingChanged(QDBusMessage)), QStringLiteral("The desktop's colour scheme"));
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearance << colorScheme;
    readVariant(bus, read, [this](const std::optional<QVariant>& value) {
        if (value) {
            setScheme(*value);
        }
    });
}

void TrayGlyphColour::follow(QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& interface, const QString& signal, const char* slot,
                             const QString& what) {
    // Slots take the whole message: Qt's bus will not connect a signal whose last argument is a
    // variant to a slot taking QDBusVariant.
    if (!bus.connect(service, path, interface, signal, this, slot)) {
        Log::warning(what + QStringLiteral(" is not followed: ") + bus.lastError().message());
    }
}

void TrayGlyphColour::readVariant(QDBusConnection& bus, const QDBusMessage& call,
                                  std::function<void(const std::optional<QVariant>&)> done) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                done(reply.isError() ? std::nullopt : std::optional(unwrapped(reply.value().variant())));
                finished->deleteLater();
            });
}

void TrayGlyphColour::onPortalSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == appearance &&
        arguments.at(1).toString() == colorScheme) {
        setScheme(arguments.at(2));
    }
}

void TrayGlyphColour::readXfcePanel() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    follow(bus, xfconfService, xfconfPath, xfconfInterface, QStringLiteral("PropertyChanged"),
           SLOT(onXfconfPropertyChanged(QDBusMessage)), QStringLiteral("The panel's dark mode"));
    readXfconf(bus, xsettingsChannel, themeProperty);
    readXfconf(bus, panelChannel, darkModeProperty);
}

void TrayGlyphColour::readXfconf(QDBusConnection& bus, const QString& channel, const QString& property) {
    QDBusMessage read = QDBusMessage::createMethodCall(xfconfService, xfconfPath, xfconfInterface,
                                                       QStringLiteral("GetProperty"));
    read << channel << property;
    // Unset (an error) is the default: a panel that is not dark, a theme not named dark.
    readVariant(bus, read, [this, channel, property](const std::optional<QVariant>& value) {
        setXfconf(channel, property, value.value_or(QVariant()));
    });
}

void TrayGlyphColour::onXfconfPropertyChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3) {
        setXfconf(arguments.at(0).toString(), arguments.at(1).toString(), unwrapped(arguments.at(2)));
    }
}

void TrayGlyphColour::setXfconf(const QString& channel, const QString& property, const QVariant& value) {
    const Panel before = panel();
    if (channel == panelChannel && property == darkModeProperty) {
        xfceDarkMode_ = value.toBool();
    } else if (channel == xsettingsChannel && property == themeProperty) {
        gtkTheme_ = value.toString();
    }
    if (panel() != before) {
        emit changed();
    }
}

void TrayGlyphColour::setScheme(const QVariant& value) {
    const uint raw = unwrapped(value).toUInt();
    const Scheme scheme = raw <= 2 ? Scheme(raw) : Scheme::noPreference;
    if (scheme != scheme_) {
        scheme_ = scheme;
        emit changed();
    }
}

void TrayGlyphColour::readTrayColours() {
    const std::optional<QColor> announced = announcedForeground(trayColoursProperty());
    if (announced != announced_) {
        announced_ = announced;
        emit changed();
    }
}

bool TrayGlyphColour::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit changed();
    }
    return QObject::eventFilter(watched, event);
}
