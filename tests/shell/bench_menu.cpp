// The status menu with 200 visible networks: building the model and drawing it into the QMenu
// (rich rows as widgets), where every network row changes and where nothing does.

#include "DBusMenuExporter.h"
#include "MenuModelBuilder.h"
#include "MenuRenderer.h"
#include "ShellFixtures.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QtTest>

using namespace ShellFixtures;

namespace {
// The full menu with 200 visible networks, then the same with every network's strength changed.
std::pair<MenuModel, MenuModel> changingModels() {
    MenuState state;
    state.device.state = DeviceState::connectedAuthenticated;
    state.device.config = configuration();
    state.network.state = NetworkState::connected(Connection::empty());
    state.network.portal = CaptivePortalMode::active;
    state.network.warnings = {NetworkWarning::noInternet};
    state.network.blocked = {BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.9"), now()}};
    state.network.connection.ethernet = WiredConnection{};
    state.network.connection.haverelState = HaverelState::connected;
    state.showWifiWhenWired = true;
    for (int i = 0; i < 200; ++i) {
        state.network.available << network(QStringLiteral("network-%1").arg(i), 20 + (i * 7) % 80, i % 3 != 0,
                                           i % 10 == 0 ? std::optional<qint64>(i) : std::nullopt);
    }
    const MenuModelBuilder builder = state.builder();
    MenuModel first = builder.fullMenu();
    for (WifiNetwork& each : state.network.available) {
        each.accessPoints->first().signalStrength = SignalStrength::fromLevel(10);
    }
    return {std::move(first), builder.fullMenu()};
}
} // namespace

class BenchMenu : public QObject {
    Q_OBJECT

private slots:
    void buildAndRender200Networks() {
        const auto [first, second] = changingModels();
        QMenu menu;
        MenuRenderer renderer(menu, [](const MenuEntry&, bool) {});
        renderer.render(first); // icons made once per name, as in the running app
        renderer.render(second);
        // Every network row changes (its strength): each render replaces 200 rows.
        bool flip = false;
        QBENCHMARK {
            renderer.render((flip = !flip) ? first : second);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The same, with the menu exported over DBusMenu to a host that has read it: each render's
    // changes gathered and sent.
    void buildRenderAndExport200Networks() {
        const auto [first, second] = changingModels();
        QMenu menu;
        MenuRenderer renderer(menu, [](const MenuEntry&, bool) {});
        DBusMenuExporter exporter(menu);
        int sent = 0; // the change signals, counted without keeping their arguments
        QObject::connect(&exporter, &DBusMenuExporter::ItemsPropertiesUpdated, [&sent] { ++sent; });
        QObject::connect(&exporter, &DBusMenuExporter::LayoutUpdated, [&sent] { ++sent; });
        renderer.render(first);
        renderer.render(second);
        DBusMenuLayoutItem layout;
        exporter.GetLayout(0, -1, {}, layout);
        bool flip = false;
        QBENCHMARK {
            renderer.render((flip = !flip) ? first : second);
            QCoreApplication::processEvents(); // the export's gathered changes go out
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(sent > 0);
    }

    // A rebuild that changes nothing, as each opening of the menu makes one.
    void buildAndRenderUnchanged() {
        MenuState state;
        state.device.state = DeviceState::connectedAuthenticated;
        for (int i = 0; i < 200; ++i) {
            state.network.available << network(QStringLiteral("network-%1").arg(i), 20 + (i * 7) % 80);
        }
        const MenuModelBuilder builder = state.builder();
        QMenu menu;
        MenuRenderer renderer(menu, [](const MenuEntry&, bool) {});
        renderer.render(builder.fullMenu());
        QBENCHMARK {
            renderer.render(builder.fullMenu());
        }
    }

    void buildOnly() {
        MenuState state;
        state.device.state = DeviceState::connectedAuthenticated;
        for (int i = 0; i < 200; ++i) {
            state.network.available << network(QStringLiteral("network-%1").arg(i), 20 + (i * 7) % 80);
        }
        const MenuModelBuilder builder = state.builder();
        QBENCHMARK {
            const MenuModel model = builder.fullMenu();
            Q_UNUSED(model);
        }
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, BenchMenu)
#include "bench_menu.moc"
