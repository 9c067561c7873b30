#include "NetworkManagerWifiMonitor.h"

#include "IProcessRunner.h"
#include "NmcliCommands.h"
#include "NmcliTerse.h"

#include <QPointer>

NetworkManagerWifiMonitor::NetworkManagerWifiMonitor(std::shared_ptr<IProcessRunner> runner,
                                                     std::unique_ptr<INetworkPathMonitor> changes,
                                                     QObject* parent)
    : IWifiPathMonitor(parent)
    , runner_(std::move(runner))
    , changes_(std::move(changes)) {
    connect(changes_.get(), &INetworkPathMonitor::pathChanged, this, [this] { readStatus(); });
}

void NetworkManagerWifiMonitor::start() {
    changes_->start();
}

WifiPathStatus NetworkManagerWifiMonitor::statusFromDeviceStates(const QString& output) {
    WifiPathStatus best = WifiPathStatus::unsatisfied;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = NmcliTerse::splitFields(line);
        if (fields.size() != 2 || fields[0] != QStringLiteral("wifi")) {
            continue;
        }
        const QString& state = fields[1];
        if (state.startsWith(QStringLiteral("connected"))) {
            return WifiPathStatus::satisfied;
        }
        if (state == QStringLiteral("disconnected") || state.startsWith(QStringLiteral("connecting"))) {
            best = WifiPathStatus::requiresConnection;
        }
    }
    return best;
}

QCoro::Task<void> NetworkManagerWifiMonitor::readStatus() {
    QPointer<NetworkManagerWifiMonitor> self(this);
    const quint64 generation = ++generation_;
    const std::shared_ptr<IProcessRunner> runner = runner_;
    const ProcessResult result =
        co_await runner->run(NmcliCommands::program, NmcliCommands::listDeviceStates());
    if (!self || generation != self->generation_) {
        co_return; // a newer reading is on its way
    }
    emit self->wifiPathChanged(statusFromDeviceStates(result.output()));
}
