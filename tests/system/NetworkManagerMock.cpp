/*
 * Runs python-dbusmock as a child process and steers it over the system bus. start() has to
 * succeed before the other calls make sense. They all go through callMock(): the mock's own
 * interface changes profiles and devices and reads the call log, while the standard properties
 * interface reads and writes values. Since the process and its bus name do not come and go at the
 * same moment, start() and stop() both poll for the name.
 */
#include "NetworkManagerMock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QThread>
#include <QtDebug>

namespace {
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString mockPath = QStringLiteral("/org/freedesktop");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// An error reply is handed back after the warning, so callers unpack it like an answer and end up
// with an empty path, list or variant.
QDBusMessage callMock(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("NetworkManager mock: %s failed: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    }
    return reply;
}

bool serviceOnBus() {
    // The question goes to the bus itself, so it can be answered while the mock is still starting
    // or already gone.
    return QDBusConnection::systemBus().interface()->isServiceRegistered(service);
}
} // namespace

NetworkManagerMock::~NetworkManagerMock() {
    stop();
}

bool NetworkManagerMock::start(const QJsonArray& profiles) {
    // Ends a mock from an earlier start() first, so that its name on the bus is not taken for the
    // new one's.
    stop();
    // Without this variable the connection would go to the machine's real system bus, so the mock
    // is not started at all.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
        qWarning("NetworkManager mock: no private system bus (run the test inside with-system-bus.sh)");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    // Python's errors appear in the test's own error output, while its standard output is dropped.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                          QStringLiteral("--template"), QStringLiteral(ORBEL_NETWORKMANAGER_TEMPLATE)};
    if (!profiles.isEmpty()) {
        // The template takes its parameters as one JSON object, for example
        // {"profiles":[{"id":"Home"}]}. Without profiles the option is left out.
        const QJsonObject parameters{{QStringLiteral("profiles"), profiles}};
        arguments << QStringLiteral("--parameters")
                  << QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact));
    }
    // Debian's python3-dbusmock belongs to the system's Python.
    process_->start(QStringLiteral("/usr/bin/python3"), arguments);
    // This tells only that the process runs. Python still has to load the template and claim the
    // name, which the loop below waits for.
    if (!process_->waitForStarted()) {
        qWarning("NetworkManager mock: cannot start python3: %s", qPrintable(process_->errorString()));
        return false;
    }
    const QDeadlineTimer deadline(15000);
    while (!serviceOnBus()) {
        if (deadline.hasExpired() || process_->state() != QProcess::Running) {
            qWarning("NetworkManager mock did not come up");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// Does nothing when no mock was started, so the destructor and start() can call it freely.
void NetworkManagerMock::stop() {
    if (!process_) {
        return;
    }
    process_->terminate();
    // The mock gets five seconds to end by itself before it is killed.
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
    const QDeadlineTimer deadline(5000);
    // The bus may drop the name slightly after the process has ended. Returning earlier could let
    // a following start() see the old name and report success too soon.
    while (serviceOnBus() && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
}

void NetworkManagerMock::reset() {
    callMock(mockPath, mockInterface, QStringLiteral("Reset"), {});
    // The log of calls is kept per object, so this clears the manager's.
    callMock(managerPath, mockInterface, QStringLiteral("ClearCalls"), {});
}

QString NetworkManagerMock::addProfile(const QJsonObject& profile) {
    const QDBusMessage reply =
        callMock(mockPath, mockInterface, QStringLiteral("AddProfile"),
                 {QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact))});
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

QString NetworkManagerMock::addWifiDevice(const QString& name, uint state) {
    const QDBusMessage reply =
        callMock(mockPath, mockInterface, QStringLiteral("AddWiFiDevice"), {name, name, int(state)});
    // This method answers with a plain string, whereas AddProfile answers with an object path, so
    // the two are unpacked differently.
    return reply.arguments().value(0).toString();
}

QVariant NetworkManagerMock::property(const QString& path, const QString& interface,
                                      const QString& name) const {
    const QDBusMessage reply = callMock(path, propertiesInterface, QStringLiteral("Get"), {interface, name});
    // Get wraps the value in a D-Bus variant, and callers receive what is inside it.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

void NetworkManagerMock::setProperty(const QString& path, const QString& interface, const QString& name,
                                     const QVariant& value) {
    // Set expects the value wrapped in a D-Bus variant, the counterpart of the unwrapping in
    // property().
    callMock(path, propertiesInterface, QStringLiteral("Set"),
             {interface, name, QVariant::fromValue(QDBusVariant(value))});
}

QList<QVariantList> NetworkManagerMock::calls(const QString& path, const QString& method) const {
    const QDBusMessage reply = callMock(path, mockInterface, QStringLiteral("GetMethodCalls"), {method});
    QList<QVariantList> result;
    // The answer is an array of structures, each a time and an array of variants. Qt leaves such a
    // type as a QDBusArgument, to be read step by step with every begin matched by its end.
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong time = 0;
        QVariantList arguments;
        list.beginStructure();
        // The time is not returned, but it has to be read to get to the arguments behind it.
        list >> time;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant argument;
            list >> argument;
            arguments.append(argument.variant());
        }
        list.endArray();
        list.endStructure();
        result.append(arguments);
    }
    list.endArray();
    return result;
}

QStringList NetworkManagerMock::activeProfiles() const {
    QStringList profiles;
    const QVariant actives = property(managerPath, managerInterface, QStringLiteral("ActiveConnections"));
    QList<QDBusObjectPath> paths;
    // Qt does not turn an array of object paths into a list by itself, so it is streamed out of
    // the QDBusArgument.
    actives.value<QDBusArgument>() >> paths;
    for (const QDBusObjectPath& active : paths) {
        // An active connection is an object of its own that points to its profile, which costs one
        // more blocking call for each.
        const QVariant profile =
            property(active.path(), QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                     QStringLiteral("Connection"));
        profiles.append(profile.value<QDBusObjectPath>().path());
    }
    return profiles;
}
