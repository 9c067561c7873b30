#include "AppLogsViewModel.h"

#include "DebugManager.h"
#include "FileDialogSaveLocationChooser.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

AppLogsViewModel::AppLogsViewModel(QObject* parent)
    : AppLogsViewModel(DebugManager::shared().file(), QCoreApplication::applicationVersion(),
                       std::make_shared<FileDialogSaveLocationChooser>(), parent) {}

AppLogsViewModel::AppLogsViewModel(QString logFile, QString version,
                                   std::shared_ptr<ISaveLocationChooser> chooser, QObject* parent)
    : QObject(parent)
    , logFile_(std::move(logFile))
    , version_(std::move(version))
    , chooser_(std::move(chooser)) {}

AppLogsViewModel::~AppLogsViewModel() = default;

QString AppLogsViewModel::defaultLogFileName() const {
    if (version_.isEmpty()) {
        return QStringLiteral("YorvClient-Logs");
    }
    return QStringLiteral("YorvClient-%1-Logs").arg(version_);
}

void AppLogsViewModel::setShowError(bool value) {
    showError_ = value;
    emit errorChanged();
}

QString AppLogsViewModel::copyFile(const QString& source, const QString& target) {
    QFile input(source);
    if (source.isEmpty() || !input.exists()) {
        return QStringLiteral("The app's log file does not exist yet.");
    }
    if (!input.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The app's log file cannot be read: %1").arg(input.errorString());
    }
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        return QStringLiteral("The file cannot be saved: %1").arg(output.errorString());
    }
    constexpr qint64 chunkSize = 1024 * 1024;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(chunkSize);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            return QStringLiteral("The app's log file cannot be read: %1").arg(input.errorString());
        }
        if (output.write(chunk) != chunk.size()) {
            return QStringLiteral("The file cannot be saved: %1").arg(output.errorString());
        }
    }
    if (!output.commit()) {
        return QStringLiteral("The file cannot be saved: %1").arg(output.errorString());
    }
    return {};
}

void AppLogsViewModel::exportLog() {
    const std::optional<QString> target =
        chooser_->chooseSaveLocation(defaultLogFileName() + QStringLiteral(".txt"));
    if (!target) {
        return;
    }
    const QString failure = copyFile(logFile_, *target);
    if (!failure.isEmpty()) {
        Log::error(failure);
        errorMessage_ = failure;
        setShowError(true);
        return;
    }
    Log::info(QStringLiteral("Saved to %1").arg(QUrl::fromLocalFile(*target).toString()));
    emit saved(*target);
}
