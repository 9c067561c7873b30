#pragma once

#include "OnboardingFakes.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class OnboardingViewModel;

// The fakes behind one view model; a child of that model, so the model leaves its listener list
// before they go.
class OnboardingFixture : public QObject {
public:
    OnboardingDeviceFake device;
    OnboardingNetworkFake network;
    int completions = 0;
    int portalOpened = 0;
};

// What the Quick Tests and the gallery build the flow's views on (QML singleton "OnboardingDoubles"
// of "Orbel.OnboardingTest"): a view model over fakes, and the fakes' controls for the last one made.
class OnboardingTestDoubles : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sendCount READ sendCount)
    Q_PROPERTY(int verifyCount READ verifyCount)
    Q_PROPERTY(int completions READ completions)
    Q_PROPERTY(int portalOpened READ portalOpened)
    Q_PROPERTY(int fetchCalls READ fetchCalls)

public:
    // options: "orbel" ("none", "endpoint", "gateway", "gateway-nowifi"; default "none"),
    // "connected" (bool), "computerType" (ComputerType as a number), "fullName" (string),
    // "portal" (bool: a captive portal is active), "email" (string).
    Q_INVOKABLE OnboardingViewModel* makeModel(const QVariantMap& options = {});
    // The requests of the last model wait until release().
    Q_INVOKABLE void hold();
    Q_INVOKABLE void release();
    // The next requests fail with this message (empty: they succeed again).
    Q_INVOKABLE void failTokenRequests(const QString& message);
    Q_INVOKABLE void failAccountRequests(const QString& message);
    Q_INVOKABLE void setPortalAfterFetch(bool active);

    int sendCount() const { return fixture_ ? int(fixture_->device.requestedEmails.size()) : 0; }
    int verifyCount() const { return fixture_ ? int(fixture_->device.accountRequests.size()) : 0; }
    int completions() const { return fixture_ ? fixture_->completions : 0; }
    int portalOpened() const { return fixture_ ? fixture_->portalOpened : 0; }
    int fetchCalls() const { return fixture_ ? fixture_->network.fetchCalls : 0; }

    // The same model for C++ users (the gallery): owned by `owner`.
    static OnboardingViewModel* makeModel(const QVariantMap& options, QObject* owner,
                                          OnboardingFixture** fixture = nullptr);

private:
    QPointer<OnboardingFixture> fixture_;
};
