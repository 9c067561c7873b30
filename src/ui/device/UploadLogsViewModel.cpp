/*
 * Runs the log upload as a coroutine and maps its outcome to a status: an id gives successful, an
 * answer without one requestSent, and an exception or a missing manager failed. uploadLogs() only
 * launches upload(), which refuses to start while the status is inProgress.
 */
#include "UploadLogsViewModel.h"

#include "DebugManager.h"
#include "YorvError.h"

#include <QMetaEnum>
#include <QPointer>

UploadLogsViewModel::UploadLogsViewModel(IDeviceManager* deviceManager, QObject* parent)
    : QObject(parent)
    , deviceManager_(deviceManager) {}

QString UploadLogsViewModel::statusName() const {
    return QString::fromLatin1(QMetaEnum::fromType<UploadStatus>().valueToKey(uploadStatus_));
}

void UploadLogsViewModel::setHasError(bool value) {
    hasError_ = value;
    emit hasErrorChanged();
}

void UploadLogsViewModel::uploadLogs() {
    upload();
}

QCoro::Task<> UploadLogsViewModel::upload() {
    if (uploadStatus_ == inProgress) {
        co_return;
    }
    // Set at once, so that a second press before the request leaves finds it running.
    setStatus(inProgress);

    QPointer<UploadLogsViewModel> self(this);
    IDeviceManager* manager = deviceManager_.get();
    std::optional<QString> id;
    std::optional<QString> failure;
    bool failed = manager == nullptr;
    if (manager) {
        try {
            id = co_await manager->uploadDeviceLogs();
        } catch (const YorvError& error) {
            failed = true;
            failure = error.localizedErrorMessage();
        } catch (const std::exception& error) {
            // No text is kept for the user here: the status turns to failed, and the detail goes
            // to the log alone.
            failed = true;
            Log::warning(QStringLiteral("Device log upload failed: %1").arg(QString::fromUtf8(error.what())));
        }
    }
    // This object may have been destroyed during the await; no member may be touched then.
    if (!self) {
        co_return;
    }
    if (failed) {
        if (failure) {
            setError(failure);
        }
        // Qualified because the local bool failed hides the enumerator.
        setStatus(UploadLogsViewModel::failed);
    } else if (id) {
        // Stored before the status, whose signal also announces showsReference, which needs the
        // id.
        setUploadedLogId(id);
        setStatus(successful);
        setError(std::nullopt);
    } else {
        // Drops the id of an earlier upload.
        setUploadedLogId(std::nullopt);
        setStatus(requestSent);
        setError(std::nullopt);
    }
}

void UploadLogsViewModel::setStatus(UploadStatus status) {
    uploadStatus_ = status;
    emit uploadStatusChanged();
}

void UploadLogsViewModel::setUploadedLogId(const std::optional<QString>& id) {
    uploadedLogId_ = id;
    emit uploadedLogIdChanged();
}

void UploadLogsViewModel::setError(const std::optional<QString>& message) {
    errorMessage_ = message;
    emit errorChanged();
    setHasError(message.has_value());
}
