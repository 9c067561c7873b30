#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ISaveLocationChooser;

// The app log page: saves a copy of the app's own log file where the user chooses.
class AppLogsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString defaultLogFileName READ defaultLogFileName CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY errorChanged)

public:
    // The app's log file and the desktop's save dialog.
    explicit AppLogsViewModel(QObject* parent = nullptr);
    AppLogsViewModel(QString logFile, QString version, std::shared_ptr<ISaveLocationChooser> chooser,
                     QObject* parent = nullptr);
    ~AppLogsViewModel() override;

    // "YorvClient-<version>-Logs", or "YorvClient-Logs" without a version.
    QString defaultLogFileName() const;
    QString errorMessage() const { return errorMessage_; }
    bool showError() const { return showError_; }
    void setShowError(bool value);

    // Asks where to save (default name with ".txt"), then copies the log there. Success logs
    // "Saved to <file>" and emits saved(); a failure is offered to the alert and nothing else
    // changes. Cancelling does nothing.
    Q_INVOKABLE void exportLog();
    // The copy itself, in chunks, replacing the target only when complete. Returns the error text.
    static QString copyFile(const QString& source, const QString& target);

signals:
    void saved(const QString& path);
    void errorChanged();

private:
    QString logFile_;
    QString version_;
    std::shared_ptr<ISaveLocationChooser> chooser_;
    QString errorMessage_;
    bool showError_ = false;
};
