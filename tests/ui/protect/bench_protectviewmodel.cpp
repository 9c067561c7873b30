#include "FakeNetworkManager.h"
#include "ProtectViewModel.h"

#include "TestEnvironment.h"

#include <QTimeZone>

// Regrouping the session's blocks by country and by hour, as each update does.
class BenchProtectViewModel : public QObject {
    Q_OBJECT

private slots:
    void regroupTenThousandBlocksOverTwoHundredCodes() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QDateTime now(QDate(2026, 6, 10), QTime(14, 37, 12), QTimeZone("Europe/Amsterdam"));
        FakeNetworkManager manager;
        QStringList codes;
        for (char first = 'A'; codes.size() < 200; ++first) {
            for (char second = 'A'; second <= 'Z' && codes.size() < 200; second += 3) {
                codes.append(QString::fromLatin1(QByteArray{first, second}));
            }
        }
        for (int i = 0; i < 10'000; ++i) {
            manager.blocked.append(BlockedIP{codes[(i * 7) % codes.size()],
                                             QStringLiteral("198.51.100.%1").arg(i % 256),
                                             now.addSecs(-i * 5)});
        }
        ProtectViewModel viewModel(manager, [now] { return now; });
        QCoreApplication::processEvents();
        QCOMPARE(viewModel.blockedIPs().size(), 10'000);

        QBENCHMARK {
            const auto byCountry = viewModel.groupBlockedIPsByCountry();
            const auto byHour = viewModel.groupBlockedIPsByHour();
            QCOMPARE(byCountry.size(), 200);
            QCOMPARE(byHour.total, 10'000);
        }
    }
};

ORBEL_TEST_MAIN(BenchProtectViewModel)
#include "bench_protectviewmodel.moc"
