/*
 * Puts one set of fakes behind the QML tests and builds view models over it. Each networks builder
 * first overwrites the connection, state, lists and configuration, then makes a new model on the
 * same fakes, so a later call also changes what an earlier model reads. The recorded calls carry
 * over from one builder to the next until clearCalls() empties them.
 */
#include "NetworkTestDoubles.h"

#include "DiscoverySettingsViewModel.h"
#include "NetworkTestData.h"
#include "NetworksViewModel.h"
#include "QmlTestSetup.h"
#include "SsidSamples.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStyleHints>

using namespace NetworkTestData;

namespace {

// The engine is the parent, so the singleton and its fakes live until the engine goes.
const QmlTestSetup setup([](QQmlEngine& engine) {
    auto* doubles = new NetworkTestDoubles;
    doubles->setParent(&engine);
    qmlRegisterSingletonInstance("Orbel.NetworkTest", 1, 0, "NetworkDoubles", doubles);
});

} // namespace

NetworksViewModel* NetworkTestDoubles::networksModel(bool wired, bool wifi) {
    manager_.connection = wifiConnection(QStringLiteral("Home"));
    if (wired) {
        manager_.connection.ethernet =
            WiredConnection{NetworkAddresses{QStringLiteral("192.168.1.9"), std::nullopt}};
    }
    // The state is made from the connection, so a wired uplink has to be in it by now.
    manager_.state = NetworkState::connected(manager_.connection);
    manager_.available = {joined(QStringLiteral("Home")),
                          saved(QStringLiteral("Office"), 2),
                          scanned(QStringLiteral("Cafe"), 80, false),
                          scanned(QStringLiteral("Secure"), 60),
                          scanned(QStringLiteral("Far"), 20),
                          scanned(QString(), 90)}; // the last: a hidden network's beacon
    manager_.known = {saved(QStringLiteral("Home"), 1), saved(QStringLiteral("Office"), 2)};
    // The fake installs this list after a successful forget, whichever network was named, so it
    // fits a test that forgets "Office".
    manager_.knownAfterForget = {saved(QStringLiteral("Home"), 1)};
    manager_.gate = std::make_shared<CallGate>(); // joins stay in progress
    manager_.scanning = false;
    device_.config = configuration(wifi, true);
    auto* model = new NetworksViewModel(manager_, device_, passwords_, NetworkConnectTimings{});
    // The model has no parent; the QML engine may delete it once no script refers to it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

NetworksViewModel* NetworkTestDoubles::sampleNetworksModel() {
    manager_.connection = {};
    manager_.state = NetworkState::disconnected();
    manager_.available = {};
    manager_.known = {};
    qint64 id = 1;
    for (const SsidSamples::Sample& sample : SsidSamples::all()) {
        // Each sample goes into both lists under the same name, but only the saved entry has an
        // id: 1 for the first sample, 2 for the second.
        manager_.available << scanned(sample.ssid, 80);
        manager_.known << saved(sample.ssid, id++);
    }
    manager_.scanning = false;
    device_.config = configuration(true, true);
    auto* model = new NetworksViewModel(manager_, device_, passwords_, NetworkConnectTimings{});
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

QVariantList NetworkTestDoubles::ssidSamples() const {
    QVariantList samples;
    for (const SsidSamples::Sample& sample : SsidSamples::all()) {
        samples << QVariantMap{{QStringLiteral("tag"), QString::fromLatin1(sample.tag)},
                               {QStringLiteral("ssid"), sample.ssid},
                               {QStringLiteral("readable"), sample.readable}};
    }
    return samples;
}

// Only the scanning flag tells the two variants apart; both lists are empty either way.
NetworksViewModel* NetworkTestDoubles::emptyNetworksModel(bool scanning) {
    manager_.connection = {};
    manager_.state = NetworkState::disconnected();
    manager_.available = {};
    manager_.known = {};
    manager_.scanning = scanning;
    device_.config = configuration(true, true);
    auto* model = new NetworksViewModel(manager_, device_, passwords_, NetworkConnectTimings{});
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

DiscoverySettingsViewModel* NetworkTestDoubles::discoveryModel() {
    NetworkService hotel = SystemNetworkingFixture::service(QStringLiteral("Hotel"), std::nullopt, true);
    // With no router, the service would count as on but unconnected if it stayed enabled.
    hotel.interface.isEnabled = false;
    system_.services->services = {
        SystemNetworkingFixture::service(QStringLiteral("Yorv Tarnic Orbel"), QStringLiteral("192.168.61.1")),
        hotel};
    auto* model = new DiscoverySettingsViewModel(*system_.manager, {});
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

// The style hints belong to the whole application, so the interval stays for later tests until it
// is set again.
void NetworkTestDoubles::setDoubleClickInterval(int ms) {
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
}
