/*
 * Drives the first-run flow: a path of pages, the network step with its captive-portal check, and
 * the code request and verification. Both requests are coroutines following one pattern: raise the
 * busy flag, take a new generation number, start a deadline, await the device manager, then apply
 * the result a loop turn later if its generation is still current. Time-outs, and for the code
 * request a changed email, raise the generation, which makes the late result count for nothing.
 * Page moves go through nextPage() and previousPage(), which change the path; the current page
 * follows from it.
 */
#include "OnboardingViewModel.h"

#include "ConnectedNetworkNotifier.h"
#include "GraphemeCount.h"
#include "IDeviceManager.h"
#include "INetworkManager.h"
#include "InputValidation.h"
#include "NetworkingError.h"
#include "NetworksViewModel.h"
#include "YorvError.h"

#include <QPointer>
#include <QTimer>

namespace {
// Counted in graphemes, see setCode().
constexpr int codeLength = 6;

} // namespace

OnboardingViewModel::OnboardingViewModel(IDeviceManager& deviceManager, INetworkManager& networkManager,
                                         std::function<void()> onComplete, OnboardingTimings timings,
                                         OnboardingComputer computer, QObject* parent)
    : QObject(parent)
    , deviceManager_(deviceManager)
    , networkManager_(networkManager)
    , networkManagerObject_(dynamic_cast<QObject*>(&networkManager))
    , networkManagerFollowed_(!networkManagerObject_.isNull())
    , onComplete_(std::move(onComplete))
    , timings_(timings)
    , computer_(std::move(computer)) {
    // Set without a signal, as nobody can be connected to this object yet.
    isConnected_ = networkManager_.networkState().kind() == NetworkState::Kind::connected;
    const QPointer<OnboardingViewModel> self(this);
    // The callback holds a guarded pointer and not `this`, so a call that comes after destruction
    // does nothing.
    networkManager_.addListener(*this, [self](const NetworkUpdate& update) {
        if (self) {
            self->onNetworkUpdate(update);
        }
    });
    // A click on the network already in use means going on with it, so it takes the same path as a
    // fresh join.
    connect(&ConnectedNetworkNotifier::shared(), &ConnectedNetworkNotifier::connectedNetworkClicked, this,
            &OnboardingViewModel::checkPortalNextPage);
    // A request that outlives its time-out is given up: its result will change nothing.
    sendDeadline_.setSingleShot(true);
    connect(&sendDeadline_, &QTimer::timeout, this, [this] {
        // The raised generation makes the request's own ending skip its clean-up, so the running
        // flag has to fall here for a new request to be possible.
        ++sendGeneration_;
        sendRunning_ = false;
        // Also lowers the busy flag, which allows Back again.
        setSendCodeError(std::make_exception_ptr(NetworkingError::timedOut()));
    });
    verifyDeadline_.setSingleShot(true);
    // The verification given up is ended in the device manager too: it leaves no session, no
    // stored credential and no state change behind the time-out shown.
    connect(&verifyDeadline_, &QTimer::timeout, this, [this] {
        // Raised before the cancelling, so that a failure caused by cancelSignIn() is dropped and
        // cannot replace the time-out message.
        ++verifyGeneration_;
        verifyRunning_ = false;
        deviceManager_.cancelSignIn();
        setVerifyCodeError(std::make_exception_ptr(NetworkingError::timedOut()));
    });
}

OnboardingViewModel::~OnboardingViewModel() {
    // A manager that is a QObject may go first; the guarded pointer is then null and there is no
    // list left to leave. Any other manager must outlive this object.
    if (!networkManagerFollowed_ || networkManagerObject_) {
        networkManager_.removeListener(*this);
    }
}

void OnboardingViewModel::later(std::chrono::milliseconds delay, std::function<void()> work) {
    // Bound to this object: dropped when it is gone by then.
    QTimer::singleShot(delay, this, std::move(work));
}

QVariantList OnboardingViewModel::navigationPathList() const {
    QVariantList list;
    for (OnboardingPage::Value page : navigationPath_) {
        list.append(int(page));
    }
    return list;
}

bool OnboardingViewModel::canGoBack() const {
    // Back is offered on the two token pages only, and previousPage() itself does not test the
    // page. The result depends on the page and both busy flags, so a change of any of them has to
    // emit canGoBackChanged.
    return (currentPage_ == OnboardingPage::RequestToken || currentPage_ == OnboardingPage::VerifyToken) &&
           !isSendingCode_ && !isVerifyingCode_;
}

void OnboardingViewModel::setNavigationPath(QList<OnboardingPage::Value> path) {
    navigationPath_ = std::move(path);
    emit navigationPathChanged();
    // The introduction is the empty path; [Network, RequestToken] stands for RequestToken.
    // Handlers of navigationPathChanged still read the old current page, as it is updated after
    // that signal.
    const OnboardingPage::Value page =
        navigationPath_.isEmpty() ? OnboardingPage::Introduction : navigationPath_.last();
    if (page != currentPage_) {
        currentPage_ = page;
        emit currentPageChanged();
        emit canGoBackChanged();
    }
}

void OnboardingViewModel::setPageDirection(PageDirection::Value direction) {
    if (direction != pageDirection_) {
        pageDirection_ = direction;
        emit pageDirectionChanged();
    }
}

void OnboardingViewModel::nextPage() {
    // The direction changes ahead of the page, so that a view already knows it when the page
    // change arrives.
    setPageDirection(PageDirection::Forward);
    later(timings_.pageMoveDelay, [this] {
        bool exists = false;
        // The next page is worked out when the timer fires, not at the call, so two calls in a row
        // move two pages. After Complete nothing is added.
        const OnboardingPage::Value next = OnboardingPage::after(currentPage_, &exists);
        if (exists) {
            QList<OnboardingPage::Value> path = navigationPath_;
            path.append(next);
            setNavigationPath(std::move(path));
        }
    });
}

void OnboardingViewModel::previousPage() {
    // A request that ends after Back would move on from the wrong page.
    if (isSendingCode_ || isVerifyingCode_) {
        return;
    }
    setPageDirection(PageDirection::Reverse);
    later(timings_.pageMoveDelay, [this] {
        // Tested at the time of the move, since several Back calls may be waiting and the path may
        // be empty by then.
        if (!navigationPath_.isEmpty()) {
            QList<OnboardingPage::Value> path = navigationPath_;
            path.removeLast();
            setNavigationPath(std::move(path));
        }
    });
}

void OnboardingViewModel::checkPortalNextPage() {
    // Runs after a join, after a click on the connected network and after a retry. An active
    // portal keeps the user on the page and raises the flag. Otherwise only the network page moves
    // on, because the click notice is process-wide and can come while another page is shown.
    if (networkManager_.captivePortalMode() == CaptivePortalMode::active) {
        setCaptivePortalDetected(true);
    } else if (currentPage_ == OnboardingPage::Network) {
        nextPage();
    }
}

void OnboardingViewModel::setCaptivePortalDetected(bool detected) {
    if (detected != captivePortalDetected_) {
        captivePortalDetected_ = detected;
        emit captivePortalDetectedChanged();
    }
}

void OnboardingViewModel::setIsConnected(bool connected) {
    if (connected != isConnected_) {
        isConnected_ = connected;
        emit isConnectedChanged();
    }
}

void OnboardingViewModel::onNetworkUpdate(const NetworkUpdate& update) {
    switch (update.kind()) {
    case NetworkUpdate::Kind::captivePortalMode:
        setCaptivePortalDetected(*update.captivePortalMode() == CaptivePortalMode::active);
        break;
    case NetworkUpdate::Kind::networkState: {
        // Copied out of the update, which is only a reference for the length of this call, while
        // the work runs a turn later.
        const NetworkUpdate::StateChange change = *update.networkState();
        later(std::chrono::milliseconds(0), [this, change] {
            setIsConnected(change.newState.kind() == NetworkState::Kind::connected);
            emit connectionChanged();
            // Only a join seen as connecting, then connected, moves the flow on. An uplink that
            // was up before, or a repeated connected state, waits for the user's click.
            if (change.oldState.kind() == NetworkState::Kind::connecting &&
                change.newState.kind() == NetworkState::Kind::connected && !navigationPath_.isEmpty() &&
                navigationPath_.last() == OnboardingPage::Network) {
                // The portal mode is read after the delay, not at the moment of joining;
                // checkPortalNextPage() tests the page again, in case the user has moved on.
                later(timings_.portalCheckDelay, [this] { checkPortalNextPage(); });
            }
        });
        break;
    }
    default:
        break;
    }
}

void OnboardingViewModel::setEmail(const QString& email) {
    if (email == email_) {
        return;
    }
    email_ = email;
    emit emailChanged();
    // Updated even though the request state is only handled below, so the validity always belongs
    // to the address just announced.
    setIsEmailValid(isValidEmail(email_));
    // The busy flag stays up for a while after a success, so this branch also runs when the
    // request has already ended; raising the generation then cancels the pending page move and
    // flag reset.
    if (isSendingCode_) {
        ++sendGeneration_; // the running request was for the old address
        sendDeadline_.stop();
        sendRunning_ = false;
    }
    // Clears the old address's error and lowers the busy flag at once, since the stale request
    // will no longer do so.
    setSendCodeError(nullptr);
    // A code typed so far belongs to the previous address.
    setCode(QString());
}

void OnboardingViewModel::setCode(const QString& code) {
    if (code != code_) {
        code_ = code;
        emit codeChanged();
    }
    // Counts what the user sees as characters, not UTF-16 units, so one emoji counts as one and
    // not as two or more.
    setIsCodeValid(graphemeCount(code_) == codeLength);
}

void OnboardingViewModel::setDeviceName(const QString& name) {
    if (name != deviceName_) {
        deviceName_ = name;
        emit deviceNameChanged();
    }
    setIsDeviceNameValid(isValidDeviceName(deviceName_));
}

void OnboardingViewModel::setIsEmailValid(bool valid) {
    if (valid != isEmailValid_) {
        isEmailValid_ = valid;
        emit isEmailValidChanged();
    }
}

void OnboardingViewModel::setIsCodeValid(bool valid) {
    if (valid != isCodeValid_) {
        isCodeValid_ = valid;
        emit isCodeValidChanged();
    }
}

void OnboardingViewModel::setIsDeviceNameValid(bool valid) {
    if (valid != isDeviceNameValid_) {
        isDeviceNameValid_ = valid;
        emit isDeviceNameValidChanged();
    }
}

void OnboardingViewModel::setIsSendingCode(bool sending) {
    if (sending != isSendingCode_) {
        isSendingCode_ = sending;
        emit isSendingCodeChanged();
        emit canGoBackChanged();
    }
}

void OnboardingViewModel::setIsVerifyingCode(bool verifying) {
    if (verifying != isVerifyingCode_) {
        isVerifyingCode_ = verifying;
        emit isVerifyingCodeChanged();
        emit canGoBackChanged();
    }
}

void OnboardingViewModel::setSendCodeError(std::exception_ptr error) {
    // Clearing an error that is not there stays silent, but each new error is signalled, even
    // after an equal one, so the same failure twice in a row is announced twice.
    const bool changed = error || sendCodeError_;
    sendCodeError_ = std::move(error);
    sendCodeErrorMessage_ = displayMessage(sendCodeError_);
    if (changed) {
        emit sendCodeErrorChanged();
    }
    // Every call ends the busy state, with or without an error. Code that starts a request must
    // therefore clear the error first and raise the flag afterwards.
    setIsSendingCode(false);
}

void OnboardingViewModel::setVerifyCodeError(std::exception_ptr error) {
    const bool changed = error || verifyCodeError_;
    verifyCodeError_ = std::move(error);
    verifyCodeErrorMessage_ = displayMessage(verifyCodeError_);
    if (changed) {
        emit verifyCodeErrorChanged();
    }
    // As with the send error, this ends the busy state even when the error is only being cleared.
    setIsVerifyingCode(false);
}

void OnboardingViewModel::sendCode() {
    // Tests the running request and not the busy flag, which stays up for a further delay after a
    // success.
    if (sendRunning_) {
        return; // one code request at a time
    }
    runSendCode();
}

QCoro::Task<> OnboardingViewModel::runSendCode() {
    // This order matters: clearing the error lowers the busy flag that the next line raises.
    setSendCodeError(nullptr);
    setIsSendingCode(true);
    // The number that marks this request as the current one. The page and the address are kept
    // beside it, because the members may have changed when the await returns.
    const quint64 generation = ++sendGeneration_;
    const OnboardingPage::Value page = currentPage_;
    const QString email = email_;
    const QPointer<OnboardingViewModel> self(this);
    IDeviceManager& device = deviceManager_;
    sendDeadline_.start(timings_.sendCodeTimeout);
    sendRunning_ = true;
    std::exception_ptr failure;
    QString token;
    try {
        token = co_await device.requestSignInToken(email);
    } catch (...) {
        failure = std::current_exception();
    }
    // The view model may have been deleted during the await, so no member may be touched before
    // this test.
    if (!self) {
        co_return;
    }
    // An outdated request must leave the newer one alone. If request 3 is given up by an address
    // change (4) and a new one starts as 5, the end of 3 must not stop the deadline of 5.
    if (generation == sendGeneration_) {
        sendDeadline_.stop();
        sendRunning_ = false;
    }
    if (failure) {
        later(std::chrono::milliseconds(0), [this, failure, generation, page] {
            // Judged again inside the delayed call, as the address or the page can change in the
            // turn between.
            switch (resultFate(generation, sendGeneration_, page)) {
            case ResultFate::apply:
                setSendCodeError(failure);
                break;
            case ResultFate::endBusy:
                // The user has left the page where the request began, so its error is not shown
                // there, but the busy flag must still fall or Back would stay refused.
                setIsSendingCode(false);
                break;
            case ResultFate::drop:
                break;
            }
        });
        co_return;
    }
    if (resultFate(generation, sendGeneration_, page) == ResultFate::apply) {
        // Stored at once, before the page moves, so the verification page finds the token of the
        // latest code. A dropped request never overwrites it.
        tokenId_ = token;
    }
    later(std::chrono::milliseconds(0), [this, generation, page] {
        const ResultFate fate = resultFate(generation, sendGeneration_, page);
        if (fate == ResultFate::drop) {
            return;
        }
        // A resend from the verification page stays there.
        if (fate == ResultFate::apply && currentPage_ == OnboardingPage::RequestToken) {
            nextPage();
        }
        later(timings_.busyFlagResetDelay, [this, generation] {
            // A new request may have started during the delay; its busy flag must not be lowered
            // by the timer of the previous one.
            if (generation == sendGeneration_) {
                setIsSendingCode(false);
            }
        });
    });
}

OnboardingViewModel::ResultFate OnboardingViewModel::resultFate(quint64 generation, quint64 current,
                                                                OnboardingPage::Value page) const {
    // The generation is tested first: an outdated request may not even lower the busy flag, which
    // now belongs to its successor. With generation 4 and current 5 the result is drop; with 5 and
    // 5 it is apply on the starting page and endBusy on any other.
    if (generation != current) {
        return ResultFate::drop;
    }
    return page == currentPage_ ? ResultFate::apply : ResultFate::endBusy;
}

QString OnboardingViewModel::accountName() const {
    // The function may be unset, as the struct's members can be left empty; that counts as no host
    // name.
    const QString host = computer_.hostName ? computer_.hostName() : QString();
    return host.isEmpty() ? QStringLiteral("Unknown Device") : host;
}

void OnboardingViewModel::verifyCode() {
    if (verifyRunning_) {
        return; // one verification at a time
    }
    runVerifyCode();
}

QCoro::Task<> OnboardingViewModel::runVerifyCode() {
    // Clears before raising the flag, for the same reason as in runSendCode().
    setVerifyCodeError(nullptr);
    setIsVerifyingCode(true);
    const quint64 generation = ++verifyGeneration_;
    const OnboardingPage::Value page = currentPage_;
    // The arguments live in the coroutine's frame, so edits of the code or a new token during the
    // await do not reach the running verification.
    const QString tokenId = tokenId_;
    const QString code = code_;
    const QString nickname = accountName();
    const QString computerName = accountName();
    const QString operatingSystem = computer_.osVersion ? computer_.osVersion() : QString();
    const QPointer<OnboardingViewModel> self(this);
    IDeviceManager& device = deviceManager_;
    verifyDeadline_.start(timings_.verifyCodeTimeout);
    verifyRunning_ = true;
    std::exception_ptr failure;
    try {
        const std::optional<QString> nicknameArgument = nickname;
        co_await device.createAccount(tokenId, code, nicknameArgument, computerName, operatingSystem);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // Only the current verification may stop the deadline; after a time-out the flag has already
    // been lowered and may belong to a newer attempt.
    if (generation == verifyGeneration_) {
        verifyDeadline_.stop();
        verifyRunning_ = false;
    }
    if (failure) {
        later(std::chrono::milliseconds(0), [this, failure, generation, page] {
            switch (resultFate(generation, verifyGeneration_, page)) {
            case ResultFate::apply:
                setVerifyCodeError(failure);
                break;
            case ResultFate::endBusy:
                setIsVerifyingCode(false);
                break;
            case ResultFate::drop:
                break;
            }
        });
        co_return;
    }
    later(std::chrono::milliseconds(0), [this, generation, page] {
        // A success that comes after the page has changed does not move the flow, but still lowers
        // the busy flag after its delay.
        const ResultFate fate = resultFate(generation, verifyGeneration_, page);
        if (fate == ResultFate::drop) {
            return;
        }
        later(timings_.busyFlagResetDelay, [this, generation] {
            if (generation == verifyGeneration_) {
                setIsVerifyingCode(false);
            }
        });
        if (fate == ResultFate::apply) {
            // The move is queued while the busy flag is still up, so Back stays refused until the
            // completion page is reached.
            nextPage();
        }
    });
}

void OnboardingViewModel::retryConnection() {
    runRetryConnection();
}

QCoro::Task<> OnboardingViewModel::runRetryConnection() {
    const QPointer<OnboardingViewModel> self(this);
    INetworkManager& network = networkManager_;
    bool fetched = false;
    // A failed fetch is swallowed: the flow stays on its page and the user can retry. Only a fetch
    // that succeeded leads to the portal check.
    try {
        co_await network.fetchConnection();
        fetched = true;
    } catch (...) {
    }
    if (self && fetched) {
        self->checkPortalNextPage();
    }
}

void OnboardingViewModel::complete() {
    if (onComplete_) {
        onComplete_();
    }
}

void OnboardingViewModel::openCaptivePortal() {
    if (captivePortalOpener_) {
        captivePortalOpener_();
    }
}

QString OnboardingViewModel::connectionImageName() const {
    const std::optional<OrbelConfiguration> configuration = deviceManager_.configuration();
    // Until a configuration is known the Orbel counts as having Wi-Fi.
    const bool hasWifi = configuration ? configuration->features.wifi : true;
    return networkManager_.currentConnection().statusImageName(hasWifi);
}

bool OnboardingViewModel::hasUplink() const {
    // Reads the connection at each call and is independent of isConnected_, which follows the
    // network state.
    const Connection connection = networkManager_.currentConnection();
    return connection.wifi.has_value() || connection.ethernet.has_value();
}

QString OnboardingViewModel::computerSymbol() const {
    return symbolName(computer_.computerType ? computer_.computerType() : ComputerType::desktop);
}

QString OnboardingViewModel::introductionArtwork() const {
    const std::optional<OrbelConfiguration> configuration = deviceManager_.configuration();
    // Without a configuration the type is unknown, so no artwork is named. Wi-Fi makes a
    // difference for a gateway only.
    if (!configuration) {
        return {};
    }
    if (configuration->info.orbelType != OrbelType::gateway) {
        return QStringLiteral("endpoint");
    }
    return configuration->features.wifi ? QStringLiteral("gateway") : QStringLiteral("gateway-nowifi");
}

QString OnboardingViewModel::suggestedDeviceName() const {
    // The serial number wins whenever a configuration is there, even an empty one; the user's name
    // is the fallback, and an unset function gives an empty text.
    if (const std::optional<OrbelConfiguration> configuration = deviceManager_.configuration()) {
        return configuration->info.serialNumber;
    }
    return computer_.fullUserName ? computer_.fullUserName() : QString();
}

QObject* OnboardingViewModel::makeNetworksViewModel(QObject* owner) {
    // A new view model at each call over the same two managers. `owner` deletes it; with a null
    // owner that falls to the caller.
    return new NetworksViewModel(networkManager_, deviceManager_, owner);
}
