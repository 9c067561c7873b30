#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "ManageViewModel.h"

// The running state of one reboot, erase or factory-reset page: starts the page's device action
// through the Manage view model's device manager, one at a time, and puts a failure in that view
// model's error. Each page makes its own, so every opening starts idle with an empty code.
class DeviceActionRunner : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ManageViewModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(Action action READ action WRITE setAction NOTIFY actionChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)

public:
    enum Action { Reboot, Erase, FactoryReset };
    Q_ENUM(Action)

    // A reset code has exactly this many user-perceived characters.
    static constexpr int resetCodeLength = 24;

    explicit DeviceActionRunner(QObject* parent = nullptr);

    ManageViewModel* model() const { return model_; }
    void setModel(ManageViewModel* model);
    Action action() const { return action_; }
    void setAction(Action action);
    QString code() const { return code_; }
    void setCode(const QString& code);
    bool isLoading() const { return isLoading_; }
    // Idle, and for a factory reset a code of exactly 24 characters (grapheme clusters).
    bool canStart() const;

    // Starts the action unless one is running or the code is not acceptable.
    Q_INVOKABLE void start();
    QCoro::Task<> run();

signals:
    void modelChanged();
    void actionChanged();
    void codeChanged();
    void isLoadingChanged();
    void canStartChanged();

private:
    void setLoading(bool value);

    QPointer<ManageViewModel> model_;
    Action action_ = Reboot;
    QString code_;
    bool isLoading_ = false;
};
