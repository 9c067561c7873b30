/*
 * Derives the tray glyph's colour from the tray's announced foreground, the portal's colour scheme
 * and the app's palette. The constructor reads the first two and subscribes to changes; their
 * handlers store a new value in announced_ or scheme_ and emit changed() only if it differs, while
 * a palette change is passed on directly. The two colour getters cache nothing: they run choose()
 * on the stored values and the current palette, so a listener has to ask again after changed().
 */
#include "TrayGlyphColour.h"

#include "Contrast.h"
#include "DebugManager.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaMethod>

#include <xcb/xcb.h>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// The portal's Read reply wraps its value in a second variant, the SettingChanged signal does not;
// peeling every layer lets setScheme() serve both.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// Waits for the X server's answer. The 0 asks the server to create a missing atom, so
// XCB_ATOM_NONE here means that the request failed. The caller owns an xcb reply and releases it
// with free(), which accepts null.
xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The _NET_SYSTEM_TRAY_COLORS of the first screen's tray manager, empty without one.
QList<quint32> trayColoursProperty() {
    // Null on any platform but X11, Wayland for one; the list is then empty and no colour counts
    // as announced.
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
    // The tray manager is the window that owns the selection, and the colours are a property of
    // that window.
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_NONE);
    free(owner);
    if (manager == XCB_NONE) {
        return {};
    }
    // The length is counted in 32-bit units: 12 covers all the channels.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, manager, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    QList<quint32> values;
    // A property that does not exist is answered with format 0 and leaves the list empty.
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        // The length is in bytes: 48 / 4 gives 12 values.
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
    : QObject(parent) {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The portal answers later, so scheme_ is still noPreference when the constructor returns; the
    // tray's colours are read at once.
    readPortal();
    readTrayColours();
    // The X platform announces each new or vanished tray manager (only it has the signal).
    if (auto* platform = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface())) {
        const int index = platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)");
        if (index >= 0) {
            // The slot is found by its signature as text, so readTrayColours() has to stay a slot
            // of exactly that name: the compiler would not notice a rename.
            connect(platform, platform->metaObject()->method(index), this,
                    metaObject()->method(metaObject()->indexOfSlot("readTrayColours()")),
                    Qt::QueuedConnection);
        }
    }
}

QColor TrayGlyphColour::forXEmbedTray() const {
    return choose(announced_, scheme_, QGuiApplication::palette());
}

QColor TrayGlyphColour::forDesktop() const {
    return choose(std::nullopt, scheme_, QGuiApplication::palette());
}

QColor TrayGlyphColour::choose(const std::optional<QColor>& announced, Scheme scheme,
                               const QPalette& palette) {
    if (announced && announced->isValid()) {
        return *announced;
    }
    switch (scheme) {
    case Scheme::preferDark:
        return lightGlyph;
    case Scheme::preferLight:
        return darkGlyph;
    case Scheme::noPreference:
        break;
    }
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    // The glyph with the higher contrast against the window colour wins; a tie goes to the dark
    // one.
    return Contrast::ratio(lightGlyph, window) > Contrast::ratio(darkGlyph, window) ? lightGlyph : darkGlyph;
}

std::optional<QColor> TrayGlyphColour::announcedForeground(const QList<quint32>& property) {
    // The size test comes first because the range check reads three entries. Only these three,
    // red, green and blue, are checked and used: 0xffff three times gives white, while 0x10000 in
    // one of them rejects the value.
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
    // Subscribed before the read below, so that a change between the two is not missed.
    if (!bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(onPortalSettingChanged(QDBusMessage)))) {
        Log::warning(QStringLiteral("The desktop's colour scheme is not followed: ") + bus.lastError().message());
    }
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearance << colorScheme;
    // Asynchronous, so that startup does not wait for the portal. On an error scheme_ keeps its
    // value and the palette can still decide.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError()) {
            setScheme(reply.value().variant());
        }
        call->deleteLater();
    });
}

void TrayGlyphColour::onPortalSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The portal sends this signal for other settings too, so both group and key have to match.
    if (arguments.size() == 3 && arguments.at(0).toString() == appearance &&
        arguments.at(1).toString() == colorScheme) {
        setScheme(arguments.at(2));
    }
}

void TrayGlyphColour::setScheme(const QVariant& value) {
    const uint raw = unwrapped(value).toUInt();
    // The enum's numbers are the portal's own: 2 becomes preferLight, while 3 or a value that is
    // no number ends as noPreference.
    const Scheme scheme = raw <= 2 ? Scheme(raw) : Scheme::noPreference;
    if (scheme != scheme_) {
        scheme_ = scheme;
        emit changed();
    }
}

void TrayGlyphColour::readTrayColours() {
    const std::optional<QColor> announced = announcedForeground(trayColoursProperty());
    // Comparing the optionals also catches a tray that appears or vanishes, not just a new colour.
    if (announced != announced_) {
        announced_ = announced;
        emit changed();
    }
}

bool TrayGlyphColour::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of every object in its thread, hence the
    // test of watched. The event itself is passed on.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit changed();
    }
    return QObject::eventFilter(watched, event);
}
