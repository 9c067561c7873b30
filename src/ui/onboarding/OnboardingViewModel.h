#pragma once

#include "ListenerList.h"
#include "OnboardingAction.h"
#include "OnboardingComputer.h"
#include "OnboardingPage.h"
#include "OnboardingTimings.h"
#include "PageDirection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

class IDeviceManager;
class INetworkManager;
class NetworkUpdate;

// The first-run flow from the introduction to a signed-in computer: the stack of pages and the
// direction of the last move, whether the Orbel's uplink is connected and whether a captive portal
// blocks it, the e-mail address and sign-in code with their validity, and the two requests of the
// sign-in (e-mail a code; create this computer's account with it).
//
// Page moves set the direction at once and change the page on a later loop turn, so a transition
// reading the direction already sees the new one. One request of each kind runs at a time; Back
// is refused while one runs, at most until its time-out (OnboardingTimings), after which the flow
// shows "The request timed out." A result that arrives for a request that is no longer current, or
// after its page left the screen, changes no page and shows no error.
class OnboardingViewModel : public QObject, public Listener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding window with the device and network managers")

    Q_PROPERTY(QVariantList navigationPath READ navigationPathList NOTIFY navigationPathChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageDirection READ pageDirection NOTIFY pageDirectionChanged)
    Q_PROPERTY(int onboardingType READ onboardingType CONSTANT)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool captivePortalDetected READ captivePortalDetected WRITE setCaptivePortalDetected NOTIFY
                   captivePortalDetectedChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool isSendingCode READ isSendingCode NOTIFY isSendingCodeChanged)
    Q_PROPERTY(bool isVerifyingCode READ isVerifyingCode NOTIFY isVerifyingCodeChanged)
    Q_PROPERTY(bool hasSendCodeError READ hasSendCodeError NOTIFY sendCodeErrorChanged)
    Q_PROPERTY(QString sendCodeErrorMessage READ sendCodeErrorMessage NOTIFY sendCodeErrorChanged)
    Q_PROPERTY(bool hasVerifyCodeError READ hasVerifyCodeError NOTIFY verifyCodeErrorChanged)
    Q_PROPERTY(QString verifyCodeErrorMessage READ verifyCodeErrorMessage NOTIFY verifyCodeErrorChanged)
    Q_PROPERTY(bool isEmailValid READ isEmailValid NOTIFY isEmailValidChanged)
    Q_PROPERTY(bool isCodeValid READ isCodeValid NOTIFY isCodeValidChanged)
    Q_PROPERTY(bool isDeviceNameValid READ isDeviceNameValid NOTIFY isDeviceNameValidChanged)
    // The uplink picture of the network page and whether an uplink is up; they follow the
    // network manager's state updates.
    Q_PROPERTY(QString connectionImageName READ connectionImageName NOTIFY connectionChanged)
    Q_PROPERTY(bool hasUplink READ hasUplink NOTIFY connectionChanged)
    // The symbol of this kind of computer for the completion page.
    Q_PROPERTY(QString computerSymbol READ computerSymbol CONSTANT)

public:
    OnboardingViewModel(IDeviceManager& deviceManager, INetworkManager& networkManager,
                        std::function<void()> onComplete, OnboardingTimings timings = {},
                        OnboardingComputer computer = OnboardingComputer::system(),
                        QObject* parent = nullptr);
    ~OnboardingViewModel() override;

    IDeviceManager& deviceManager() const { return deviceManager_; }
    INetworkManager& networkManager() const { return networkManager_; }

    QList<OnboardingPage::Value> navigationPath() const { return navigationPath_; }
    QVariantList navigationPathList() const;
    int currentPage() const { return currentPage_; }
    int pageDirection() const { return pageDirection_; }
    int onboardingType() const { return OnboardingAction::Authenticate; }
    bool canGoBack() const;
    bool isConnected() const { return isConnected_; }
    bool captivePortalDetected() const { return captivePortalDetected_; }
    void setCaptivePortalDetected(bool detected);

    QString email() const { return email_; }
    // Re-checks the address, clears the send error (and with it the sending flag) and empties the code.
    void setEmail(const QString& email);
    QString code() const { return code_; }
    void setCode(const QString& code);
    QString deviceName() const { return deviceName_; }
    void setDeviceName(const QString& name);
    QString tokenId() const { return tokenId_; }

    bool isSendingCode() const { return isSendingCode_; }
    bool isVerifyingCode() const { return isVerifyingCode_; }
    std::exception_ptr sendCodeError() const { return sendCodeError_; }
    std::exception_ptr verifyCodeError() const { return verifyCodeError_; }
    bool hasSendCodeError() const { return bool(sendCodeError_); }
    bool hasVerifyCodeError() const { return bool(verifyCodeError_); }
    QString sendCodeErrorMessage() const { return sendCodeErrorMessage_; }
    QString verifyCodeErrorMessage() const { return verifyCodeErrorMessage_; }
    bool isEmailValid() const { return isEmailValid_; }
    bool isCodeValid() const { return isCodeValid_; }
    bool isDeviceNameValid() const { return isDeviceNameValid_; }

    QString connectionImageName() const;
    bool hasUplink() const;
    QString computerSymbol() const;

    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    // With a captive portal active, raises the alert; otherwise, on the network page, moves on.
    Q_INVOKABLE void checkPortalNextPage();
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verifyCode();
    // Fetches the Orbel's connection again (which refreshes the captive-portal mode), then checks.
    // A failed fetch changes nothing.
    Q_INVOKABLE void retryConnection();
    // Ends the flow (the completion page's Done).
    Q_INVOKABLE void complete();
    // Opens the captive portal's probe page in the browser (the alert's "Open Portal").
    Q_INVOKABLE void openCaptivePortal();
    void setCaptivePortalOpener(std::function<void()> opener) { captivePortalOpener_ = std::move(opener); }

    // The introduction's artwork for the Orbel as it is known now: "" (no configuration),
    // "endpoint", "gateway" or "gateway-nowifi".
    Q_INVOKABLE QString introductionArtwork() const;
    // The verification page's device name: the Orbel's serial number when known, else the user's
    // full name.
    Q_INVOKABLE QString suggestedDeviceName() const;
    // A new NetworksViewModel for one build of the network page, owned by `owner`.
    Q_INVOKABLE QObject* makeNetworksViewModel(QObject* owner);

    // The network manager's updates (registered at construction).
    void onNetworkUpdate(const NetworkUpdate& update);

signals:
    void navigationPathChanged();
    void currentPageChanged();
    void pageDirectionChanged();
    void canGoBackChanged();
    void isConnectedChanged();
    void captivePortalDetectedChanged();
    void emailChanged();
    void codeChanged();
    void deviceNameChanged();
    void isSendingCodeChanged();
    void isVerifyingCodeChanged();
    void sendCodeErrorChanged();
    void verifyCodeErrorChanged();
    void isEmailValidChanged();
    void isCodeValidChanged();
    void isDeviceNameValidChanged();
    void connectionChanged();

private:
    void setNavigationPath(QList<OnboardingPage::Value> path);
    void setPageDirection(PageDirection::Value direction);
    void setIsConnected(bool connected);
    void setIsSendingCode(bool sending);
    void setIsVerifyingCode(bool verifying);
    void setSendCodeError(std::exception_ptr error);
    void setVerifyCodeError(std::exception_ptr error);
    void setIsEmailValid(bool valid);
    void setIsCodeValid(bool valid);
    void setIsDeviceNameValid(bool valid);
    void later(std::chrono::milliseconds delay, std::function<void()> work);
    // What a request's result does: applied; dropped (the request is no longer current: the address
    // changed, or the flow gave up waiting); or only ending the busy flag (its page left the screen).
    enum class ResultFate { apply, drop, endBusy };
    ResultFate resultFate(quint64 generation, quint64 current, OnboardingPage::Value page) const;
    QString accountName() const;

    QCoro::Task<> runSendCode();
    QCoro::Task<> runVerifyCode();
    QCoro::Task<> runRetryConnection();

    IDeviceManager& deviceManager_;
    INetworkManager& networkManager_;
    // The network manager as a QObject, when it is one: a model that outlives it (windows are
    // deleted after the services at exit) must not leave a list that is gone.
    QPointer<QObject> networkManagerObject_;
    bool networkManagerFollowed_ = false;
    std::function<void()> onComplete_;
    std::function<void()> captivePortalOpener_;
    OnboardingTimings timings_;
    OnboardingComputer computer_;

    QList<OnboardingPage::Value> navigationPath_;
    OnboardingPage::Value currentPage_ = OnboardingPage::Introduction;
    PageDirection::Value pageDirection_ = PageDirection::Forward;
    bool isConnected_ = false;
    bool captivePortalDetected_ = false;
    QString email_;
    QString code_;
    QString deviceName_;
    QString tokenId_;
    bool isSendingCode_ = false;
    bool isVerifyingCode_ = false;
    std::exception_ptr sendCodeError_;
    std::exception_ptr verifyCodeError_;
    QString sendCodeErrorMessage_;
    QString verifyCodeErrorMessage_;
    bool isEmailValid_ = false;
    bool isCodeValid_ = false;
    bool isDeviceNameValid_ = false;
    // Each request's number; a flag reset scheduled by an older request leaves a newer one alone, and
    // the result of a request whose number is no longer current is dropped.
    quint64 sendGeneration_ = 0;
    quint64 verifyGeneration_ = 0;
    // Whether a request of the kind is running (its result not in yet, and not given up).
    bool sendRunning_ = false;
    bool verifyRunning_ = false;
    // Each running request's time-out (OnboardingTimings).
    QTimer sendDeadline_;
    QTimer verifyDeadline_;
};
