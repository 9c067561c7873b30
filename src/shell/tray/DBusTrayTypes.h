#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The structures that a StatusNotifierItem and its DBusMenu export send over D-Bus, with their
// marshalling. registerDBusTrayTypes() makes them known to QtDBus before the first use.

// A menu entry and the entries below it: (ia{sv}av).
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// An entry's properties: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// Names of an entry's properties that went back to their defaults: (ias).
struct DBusMenuItemKeys {
    int id = 0;
    QStringList names;
};

// One event of a group: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// An image as ARGB32 pixels in network byte order: (iiay).
struct DBusTrayImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// The item's tooltip: (sa(iiay)ss).
struct DBusTrayToolTip {
    QString iconName;
    QList<DBusTrayImage> images;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusTrayImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusTrayImage& image);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusTrayToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusTrayToolTip& toolTip);

void registerDBusTrayTypes();

Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuEvent)
Q_DECLARE_METATYPE(DBusTrayImage)
Q_DECLARE_METATYPE(DBusTrayToolTip)
