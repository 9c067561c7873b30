/*
 * Builds a first-run view model over fake managers from a map of options and lets Quick Tests
 * steer those fakes afterwards. The static makeModel() does the building and hands back the
 * fixture; the invokable one calls it, passes the model to the QML engine and remembers the
 * fixture. The control methods act on that remembered fixture and do nothing before a model was
 * made or after it was destroyed.
 */
#include "OnboardingTestDoubles.h"

#include "OnboardingViewModel.h"

#include <QQmlEngine>

OnboardingViewModel* OnboardingTestDoubles::makeModel(const QVariantMap& options, QObject* owner,
                                                      OnboardingFixture** fixtureOut) {
    auto* fixture = new OnboardingFixture;
    const QString orbel = options.value(QStringLiteral("orbel"), QStringLiteral("none")).toString();
    if (orbel != QLatin1String("none")) {
        OrbelConfiguration config;
        // Any name other than "none" and "endpoint" gives a gateway, so "gateway-nowifi" becomes a
        // gateway whose Wi-Fi feature is turned off below.
        config.info.orbelType = orbel == QLatin1String("endpoint") ? OrbelType::endpoint : OrbelType::gateway;
        config.info.serialNumber = QStringLiteral("ORB-0001");
        config.features.wifi = orbel != QLatin1String("gateway-nowifi");
        fixture->device.config = config;
    }
    if (options.value(QStringLiteral("connected")).toBool()) {
        Connection connection;
        connection.ethernet = WiredConnection{};
        fixture->network.connection = connection;
        fixture->network.state = NetworkState::connected(connection);
    }
    if (options.value(QStringLiteral("portal")).toBool()) {
        fixture->network.portal = CaptivePortalMode::active;
    }
    const auto computerType =
        ComputerType(options.value(QStringLiteral("computerType"), int(ComputerType::desktop)).toInt());
    const QString fullName =
        options.value(QStringLiteral("fullName"), QStringLiteral("Ada Lovelace")).toString();
    OnboardingComputer computer{[] { return QStringLiteral("workstation"); }, [fullName] { return fullName; },
                                [] { return QStringLiteral("Debian 12.5.0"); },
                                [computerType] { return computerType; }};
    OnboardingTimings timings;
    timings.busyFlagResetDelay = std::chrono::milliseconds(100);
    timings.portalCheckDelay = std::chrono::milliseconds(10);
    auto* model = new OnboardingViewModel(
        fixture->device, fixture->network, [fixture] { ++fixture->completions; }, timings, computer, owner);
    model->setCaptivePortalOpener([fixture] { ++fixture->portalOpened; });
    // Children are deleted in the QObject destructor, after the model's own has run, so the fakes
    // and the fixture pointer in the callbacks last as long as the model uses them.
    fixture->setParent(model);
    if (options.contains(QStringLiteral("email"))) {
        model->setEmail(options.value(QStringLiteral("email")).toString());
    }
    if (fixtureOut) {
        *fixtureOut = fixture;
    }
    return model;
}

OnboardingViewModel* OnboardingTestDoubles::makeModel(const QVariantMap& options) {
    OnboardingFixture* fixture = nullptr;
    OnboardingViewModel* model = makeModel(options, nullptr, &fixture);
    // The model has no parent here, so the JavaScript engine may collect it. Its fixture goes with
    // it, and fixture_ then becomes null by itself.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    fixture_ = fixture;
    return model;
}

void OnboardingTestDoubles::hold() {
    if (fixture_) {
        fixture_->device.hold();
    }
}

void OnboardingTestDoubles::release() {
    if (fixture_) {
        fixture_->device.release();
    }
}

void OnboardingTestDoubles::failTokenRequests(const QString& message) {
    if (fixture_) {
        // The fake reads the error only after its gate, so a failure set while a request is held
        // still applies to that request.
        fixture_->device.tokenError =
            message.isEmpty() ? nullptr : std::make_exception_ptr(std::runtime_error(message.toStdString()));
    }
}

void OnboardingTestDoubles::failAccountRequests(const QString& message) {
    if (fixture_) {
        fixture_->device.accountError =
            message.isEmpty() ? nullptr : std::make_exception_ptr(std::runtime_error(message.toStdString()));
    }
}

void OnboardingTestDoubles::setPortalAfterFetch(bool active) {
    if (fixture_) {
        fixture_->network.portalAfterFetch = active ? CaptivePortalMode::active : CaptivePortalMode::inactive;
    }
}
