#pragma once

#include "DeviceManagerRef.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

// The device-log upload page: asks the Orbel to upload its logs to support and keeps the
// outcome, with the reference id the Orbel returns. One upload runs at a time.
class UploadLogsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Manage view model")

    Q_PROPERTY(UploadStatus uploadStatus READ uploadStatus NOTIFY uploadStatusChanged)
    Q_PROPERTY(QString statusName READ statusName NOTIFY uploadStatusChanged)
    Q_PROPERTY(QString uploadedLogId READ uploadedLogIdText NOTIFY uploadedLogIdChanged)
    Q_PROPERTY(bool showsReference READ showsReference NOTIFY uploadStatusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError WRITE setHasError NOTIFY hasErrorChanged)

public:
    enum UploadStatus { notStarted, inProgress, requestSent, successful, failed };
    Q_ENUM(UploadStatus)

    explicit UploadLogsViewModel(IDeviceManager* deviceManager, QObject* parent = nullptr);

    UploadStatus uploadStatus() const { return uploadStatus_; }
    // The case name, which the page prefixes to its "Title" and "Body" keys.
    QString statusName() const;
    std::optional<QString> uploadedLogId() const { return uploadedLogId_; }
    QString uploadedLogIdText() const { return uploadedLogId_.value_or(QString()); }
    // The reference block shows only after a successful upload that returned an id.
    bool showsReference() const { return uploadStatus_ == successful && uploadedLogId_.has_value(); }
    // The last failure's message for the user; kept only for failures that have one (not the
    // request layer's transport errors).
    QString errorMessage() const { return errorMessage_.value_or(QString()); }
    bool hasErrorValue() const { return errorMessage_.has_value(); }
    bool hasError() const { return hasError_; }
    // The alert writes false here when it closes; the error itself stays.
    void setHasError(bool value);

    // Sends the request; a call while one is running is ignored.
    Q_INVOKABLE void uploadLogs();
    QCoro::Task<> upload();

signals:
    void uploadStatusChanged();
    void uploadedLogIdChanged();
    void errorChanged();
    void hasErrorChanged();

private:
    void setStatus(UploadStatus status);
    void setUploadedLogId(const std::optional<QString>& id);
    void setError(const std::optional<QString>& message);

    DeviceManagerRef deviceManager_;
    UploadStatus uploadStatus_ = notStarted;
    std::optional<QString> uploadedLogId_;
    std::optional<QString> errorMessage_;
    bool hasError_ = false;
};
