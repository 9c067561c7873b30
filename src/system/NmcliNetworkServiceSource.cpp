#include "NmcliNetworkServiceSource.h"

#include "DebugManager.h"
#include "IProcessRunner.h"
#include "NmcliCommands.h"
#include "NmcliTerse.h"

namespace {
std::optional<QString> addressValue(const QString& value) {
    const QString address = value.section(u'/', 0, 0).trimmed();
    if (address.isEmpty() || address == QStringLiteral("--")) {
        return std::nullopt;
    }
    return address;
}
} // namespace

NmcliNetworkServiceSource::NmcliNetworkServiceSource(std::shared_ptr<IProcessRunner> runner)
    : runner_(std::move(runner)) {}

void NmcliNetworkServiceSource::readAddresses(const QString& output, NetworkInterface& service) {
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = NmcliTerse::splitFields(line);
        if (fields.size() != 2) {
            continue;
        }
        if (fields[0] == QStringLiteral("IP4.ADDRESS[1]")) {
            service.ipAddress = addressValue(fields[1]);
        } else if (fields[0] == QStringLiteral("IP4.GATEWAY")) {
            service.routerIp = addressValue(fields[1]);
        }
    }
}

QCoro::Task<QList<NetworkService>> NmcliNetworkServiceSource::networkServices() {
    const std::shared_ptr<IProcessRunner> runner = runner_;
    const ProcessResult listing =
        co_await runner->run(NmcliCommands::program, NmcliCommands::listConnections());
    if (!listing.succeeded()) {
        Log::warning(QStringLiteral("Listing network services failed: %1").arg(listing.errorText));
        co_return QList<NetworkService>{};
    }
    QList<NetworkService> services;
    for (const QString& line : listing.output().split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = NmcliTerse::splitFields(line);
        if (fields.size() != 4 || fields[0].isEmpty()) {
            Log::warning(QStringLiteral("Ignoring a network service line that does not read: %1").arg(line));
            continue;
        }
        NetworkInterface service{fields[0], std::nullopt, std::nullopt, fields[3] == QStringLiteral("yes")};
        if (service.isEnabled) {
            const ProcessResult info =
                co_await runner->run(NmcliCommands::program, NmcliCommands::showIPv4(fields[1]));
            readAddresses(info.output(), service);
        }
        services.append({service, fields[2] == QStringLiteral("802-11-wireless")});
    }
    co_return services;
}
