#pragma once

#include <QObject>
#include <QString>

// Collects a PackageKit transaction's ErrorCode and Finished signals (connected by name over D-Bus).
class PackageKitTransactionWatcher : public QObject {
    Q_OBJECT

public:
    QString errorDetails;
    uint exitCode = 0;
    bool finished = false;

public slots:
    void onErrorCode(uint code, const QString& details) {
        errorDetails = details.isEmpty() ? QStringLiteral("error %1").arg(code) : details;
    }
    void onFinished(uint exit, uint) {
        exitCode = exit;
        finished = true;
        emit done();
    }

signals:
    void done();
};
