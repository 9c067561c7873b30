#pragma once

#include "FakeNetworkManager.h"
#include "ProtectSamples.h"
#include "ProtectViewModel.h"
#include "UserSettingsManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimeZone>

// What the view tests steer: a fake network manager with blocks, the view models over it, the
// geolocation switch and the clipboard.
class ProtectFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    FakeNetworkManager manager;

    // The view models go first: they stop listening to the manager when they go.
    ~ProtectFixture() override { qDeleteAll(findChildren<ProtectViewModel*>(Qt::FindDirectChildrenOnly)); }

    // A view model over `count` blocks, newest first, one minute apart, over three countries.
    // With holdFetch its first refresh waits for releaseFetches().
    // With a clock ("yyyy-MM-ddTHH:mm:ss", local time) the view model's time stands still there;
    // without one, at the test run's clock (testClock()), else it is the time now, going on.
    Q_INVOKABLE ProtectViewModel* makeViewModel(int count, bool holdFetch = false, QString clock = {}) {
        if (clock.isEmpty()) {
            clock = testClock();
        }
        manager.blocked.clear();
        const QDateTime now =
            clock.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(clock, Qt::ISODate);
        fixedNow_ = clock.isEmpty() ? QDateTime() : now;
        static const QStringList codes{QStringLiteral("NL"), QStringLiteral("DE"), QStringLiteral("US")};
        for (int i = 0; i < count; ++i) {
            manager.blocked.append(BlockedIP{codes[i % codes.size()], QStringLiteral("198.51.100.%1").arg(i),
                                             now.addSecs(-60 * i)});
        }
        if (holdFetch) {
            manager.holdFetches();
        }
        ProtectViewModel::Clock fixedClock;
        if (!clock.isEmpty()) {
            fixedClock = [now] { return now; };
        }
        auto* viewModel = new ProtectViewModel(manager, fixedClock, this);
        return viewModel;
    }
    // A view model over seventeen countries with one to seventeen blocks each
    // (ProtectSamples::seventeenCountries), its time standing still at `clock`.
    Q_INVOKABLE ProtectViewModel* makeSeventeenCountries(const QString& clock) {
        const QDateTime now = QDateTime::fromString(clock, Qt::ISODate);
        fixedNow_ = now;
        manager.blocked = ProtectSamples::seventeenCountries(now);
        return new ProtectViewModel(
            manager, [now] { return now; }, this);
    }
    Q_INVOKABLE void releaseFetches() { manager.releaseFetches(); }
    // Address lookups wait until released (as one over the network does).
    Q_INVOKABLE void holdLookups() { manager.holdLookups(); }
    Q_INVOKABLE void releaseLookups() { manager.releaseLookups(); }
    // The time a whole run stands at, so that it does not pass or fail by the hour it is run at:
    // ORBEL_TEST_CLOCK ("HH:mm") is that time today ("yyyy-MM-ddTHH:mm:ss"); empty where unset.
    static QString testClock() {
        const QTime time =
            QTime::fromString(qEnvironmentVariable("ORBEL_TEST_CLOCK"), QStringLiteral("HH:mm"));
        return time.isValid() ? QDateTime(QDate::currentDate(), time).toString(Qt::ISODate) : QString();
    }
    // A new block, now (the view model's time when it stands still), announced as the event
    // channel does.
    Q_INVOKABLE void block(const QString& country, const QString& ip) {
        const BlockedIP blocked{country, ip, fixedNow_.isValid() ? fixedNow_ : QDateTime::currentDateTime()};
        manager.blocked.prepend(blocked);
        manager.publish(NetworkUpdate::ipBlocked(blocked));
    }
    Q_INVOKABLE void setWhois(bool present) {
        if (!present) {
            manager.whois.reset();
            return;
        }
        manager.whois = ProtectSamples::amsterdamRecord();
    }
    // A record whose every text is `text`.
    Q_INVOKABLE void setWhoisTexts(const QString& text) {
        APIWhois whois = ProtectSamples::amsterdamRecord();
        whois.version = whois.city.emplace(text);
        whois.region = whois.org = whois.timezone = whois.postal = whois.asn = text;
        manager.whois = whois;
    }
    Q_INVOKABLE int lookupCount() const { return int(manager.lookedUp.size()); }
    Q_INVOKABLE QString lastLookup() const { return manager.lookedUp.value(manager.lookedUp.size() - 1); }
    Q_INVOKABLE void setGeocode(bool on) { UserSettingsManager::shared().setGeocodeBlockedIPAddresses(on); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void clearClipboard() { QGuiApplication::clipboard()->clear(); }

private:
    QDateTime fixedNow_;
};
