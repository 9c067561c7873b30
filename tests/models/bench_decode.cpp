// Decoding speed of the wire records against plain JSON parsing of the same bytes:
// a scan result of 1,000 access points and an alert list of 10,000 blocked addresses.
// Build in Release and run by hand; it is not part of the test suite.
#include "APIScanResult.h"
#include "SocketAlert.h"
#include "WireRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>
#include <functional>

namespace {
QByteArray scanResult(int count) {
    QByteArray json = R"({"timestamp":"2024-03-05T10:20:30.123456Z","visible_aps":[)";
    for (int i = 0; i < count; ++i) {
        json += (i ? "," : "") +
                QStringLiteral(R"({"signal_strength":%1,"ssid":"Network %2","security_mode":"%3"})")
                    .arg(i % 100)
                    .arg(i)
                    .arg(i % 3 ? QStringLiteral("WPA2") : QStringLiteral("none"))
                    .toUtf8();
    }
    return json + "]}";
}

QByteArray alertList(int count) {
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        json +=
            (i ? "," : "") +
            QStringLiteral(R"({"code":17,"message":"IP blocked","timestamp":"2024-03-05T10:%1:%2.000000Z",)"
                           R"("data":{"ip_address":"203.0.%3.%4","country_code":"RU"}})")
                .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0'))
                .arg(i / 256 % 256)
                .arg(i % 256)
                .toUtf8();
    }
    return json + "]";
}

// Microseconds that work takes.
double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1000.0;
}

// The best of many runs of each; the two take turns, so that both meet the same load on a shared
// machine.
void report(const char* what, const QByteArray& bytes, const std::function<qsizetype()>& decode) {
    constexpr int rounds = 50;
    qsizetype records = 0;
    double parse = 1e300;
    double full = 1e300;
    for (int i = 0; i < rounds; ++i) {
        parse = std::min(parse, timed([&] { QJsonDocument::fromJson(bytes); }));
        full = std::min(full, timed([&] { records = decode(); }));
    }
    std::printf("%-34s %8lld bytes %6lld records  parse %9.1f us  decode %9.1f us  ratio %.2f\n", what,
                static_cast<long long>(bytes.size()), static_cast<long long>(records), parse, full,
                full / parse);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QByteArray scan = scanResult(1000);
    const QByteArray alerts = alertList(10000);
    report("scan result, 1,000 access points", scan,
           [&] { return APIScanResult::decode(JsonReader::parse(scan)).accessPoints.size(); });
    report("alert list, 10,000 blocked", alerts,
           [&] { return decodeRecordList<SocketAlert>(JsonReader::parseArray(alerts)).size(); });
    return 0;
}
