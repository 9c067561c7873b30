#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QTimer>

// A small PackageKit of the tests' own, on the bus it is given (register it at
// /org/freedesktop/PackageKit with ExportAllSlots and take the name org.freedesktop.PackageKit).
// org.freedesktop.PackageKit.Transaction at /transaction/N: InstallFiles answers at once, then
// the transaction reports its outcome through its signals.
class FakeTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    FakeTransaction(QDBusConnection bus, QString path, uint exitCode, QObject* parent)
        : QObject(parent)
        , bus_(std::move(bus))
        , path_(std::move(path))
        , exitCode_(exitCode) {}
    QStringList files;
    quint64 flags = 99;

public slots:
    void InstallFiles(qulonglong transactionFlags, const QStringList& fullPaths) {
        flags = transactionFlags;
        files = fullPaths;
        QTimer::singleShot(10, this, [this] {
            const QString iface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
            if (exitCode_ != 1) {
                QDBusMessage error = QDBusMessage::createSignal(path_, iface, QStringLiteral("ErrorCode"));
                error << uint(7) << QStringLiteral("not authorized");
                bus_.send(error);
            }
            QDBusMessage finished = QDBusMessage::createSignal(path_, iface, QStringLiteral("Finished"));
            finished << exitCode_ << uint(5);
            bus_.send(finished);
        });
    }

private:
    QDBusConnection bus_;
    QString path_;
    uint exitCode_;
};

class FakePackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    explicit FakePackageKit(QDBusConnection bus)
        : bus_(std::move(bus)) {}
    uint nextExitCode = 1;
    QList<FakeTransaction*> transactions;

public slots:
    QDBusObjectPath CreateTransaction() {
        const QString path = QStringLiteral("/transaction/%1").arg(transactions.size() + 1);
        auto* transaction = new FakeTransaction(bus_, path, nextExitCode, this);
        transactions.append(transaction);
        bus_.registerObject(path, transaction, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
};
