#pragma once

#include "FakeNetworkManager.h"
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
    // With a clock ("yyyy-MM-ddTHH:mm:ss", local time) the view model's time stands still there.
    Q_INVOKABLE ProtectViewModel* makeViewModel(int count, bool holdFetch = false, const QString& clock = {}) {
        manager.blocked.clear();
        const QDateTime now = clock.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(clock, Qt::ISODate);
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
    // A busy session for screenshots: 60 blocks from 8 countries (one without a code) spread
    // over the last seven hours before the clock.
    Q_INVOKABLE ProtectViewModel* makeBusyViewModel(const QString& clock) {
        manager.blocked.clear();
        const QDateTime now = QDateTime::fromString(clock, Qt::ISODate);
        static const QStringList codes{QStringLiteral("CN"), QStringLiteral("RU"), QStringLiteral("CN"),
                                       QStringLiteral("US"), QStringLiteral("BR"), QStringLiteral("CN"),
                                       QStringLiteral("RU"), QStringLiteral("IN"), QStringLiteral("KP"),
                                       QStringLiteral("CN"), QStringLiteral("N/A"), QStringLiteral("NL")};
        for (int i = 0; i < 60; ++i) {
            manager.blocked.append(BlockedIP{codes[(i * 5) % codes.size()],
                                             QStringLiteral("203.0.113.%1").arg((i * 37) % 254 + 1),
                                             now.addSecs(-(i * i * 7) % 25200 - 30)});
        }
        std::sort(manager.blocked.begin(), manager.blocked.end(),
                  [](const BlockedIP& a, const BlockedIP& b) { return a.date > b.date; });
        return new ProtectViewModel(manager, [now] { return now; }, this);
    }
    Q_INVOKABLE void releaseFetches() { manager.releaseFetches(); }
    Q_INVOKABLE void setWhois(bool present) {
        if (!present) {
            manager.whois.reset();
            return;
        }
        APIWhois whois;
        whois.version = QStringLiteral("IPv4");
        whois.city = QStringLiteral("Amsterdam");
        whois.region = QStringLiteral("North Holland");
        whois.org = QStringLiteral("<b>Example</b> Net");
        whois.timezone = QStringLiteral("Europe/Amsterdam");
        whois.latitude = 52.37;
        whois.longitude = 4.89;
        manager.whois = whois;
    }
    Q_INVOKABLE int lookupCount() const { return int(manager.lookedUp.size()); }
    Q_INVOKABLE QString lastLookup() const { return manager.lookedUp.value(manager.lookedUp.size() - 1); }
    Q_INVOKABLE void setGeocode(bool on) { UserSettingsManager::shared().setGeocodeBlockedIPAddresses(on); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    // Where reviewed screenshots go (ORBEL_SCREENSHOT_DIR); empty: none are taken.
    Q_INVOKABLE QString screenshotDir() const { return qEnvironmentVariable("ORBEL_SCREENSHOT_DIR"); }
    Q_INVOKABLE void clearClipboard() { QGuiApplication::clipboard()->clear(); }
};
