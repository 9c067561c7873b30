#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QList>
#include <QVariantMap>

// The menu a StatusNotifierItem exports over DBusMenu, read as a tray host reads it.
struct DBusMenuNode {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuNode> children;

    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    bool isSeparator() const {
        return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
    }
    // DBusMenu's "enabled" defaults to true.
    bool isEnabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
    QByteArray iconData() const { return properties.value(QStringLiteral("icon-data")).toByteArray(); }
    QString iconName() const { return properties.value(QStringLiteral("icon-name")).toString(); }

    // The label as a host shows it: "__" is one "_", a lone "_" marks the access key and vanishes.
    QString shownLabel() const {
        const QString raw = label();
        QString shown;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != QLatin1Char('_')) {
                shown += raw[i];
            } else if (++i < raw.size()) {
                shown += raw[i];
            }
        }
        return shown;
    }

    // Every node below this one, depth first.
    QList<DBusMenuNode> flattened() const {
        QList<DBusMenuNode> all;
        for (const DBusMenuNode& child : children) {
            all << child << child.flattened();
        }
        return all;
    }

    static DBusMenuNode read(const QDBusArgument& argument) {
        DBusMenuNode node;
        argument.beginStructure();
        argument >> node.id >> node.properties;
        argument.beginArray();
        while (!argument.atEnd()) {
            QDBusVariant child;
            argument >> child;
            node.children << read(child.variant().value<QDBusArgument>());
        }
        argument.endArray();
        argument.endStructure();
        return node;
    }

    // A call that keeps the event loop turning while it waits: the item may be served by this
    // very process.
    static QDBusMessage call(const QDBusMessage& message) {
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message, 5000));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished()) {
            loop.exec();
        }
        return watcher.reply();
    }

    // The whole layout of a StatusNotifierItem's menu; an empty node with the error as its label
    // when it cannot be read.
    static DBusMenuNode fetch(const QString& service) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage menu = call(get);
        const QString menuPath =
            menu.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        DBusMenuNode failed;
        if (menuPath.isEmpty()) {
            failed.properties.insert(QStringLiteral("label"),
                                     QStringLiteral("error: no menu: ") + menu.errorMessage());
            return failed;
        }
        QDBusMessage layout = QDBusMessage::createMethodCall(
            service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = call(layout);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
            failed.properties.insert(QStringLiteral("label"),
                                     QStringLiteral("error: ") + reply.errorMessage());
            return failed;
        }
        return read(reply.arguments().at(1).value<QDBusArgument>());
    }
};
