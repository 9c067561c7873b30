// Gallery states of the protection window's content over a fake network manager: loading, empty,
// a busy session at the default and the narrowest width, seventeen countries at the default and
// the smallest size, a timeframe across midnight, with midnight at the axis's last and first mark,
// and the details popover with and without a geolocation record.
#include "GalleryState.h"

#include "BlockedIPTableModel.h"
#include "FakeNetworkManager.h"
#include "ProtectSamples.h"
#include "ProtectViewModel.h"
#include "UserSettingsManager.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>

namespace {

// A fake manager owned by `owner`. Its QObject part (declared last, destroyed first) deletes the
// view model, which stops listening, before the fake's listener list goes.
class OwnedNetworkManager : public FakeNetworkManager, public QObject {
public:
    using QObject::QObject;
};

QVariantMap dashboard(QObject& owner, const QList<BlockedIP>& blocked, const QDateTime& now,
                      std::optional<APIWhois> whois = std::nullopt, bool holdFetch = false, int width = 1000,
                      int height = 675) {
    auto* manager = new OwnedNetworkManager(&owner);
    manager->blocked = blocked;
    manager->whois = std::move(whois);
    if (holdFetch) {
        manager->holdFetches(); // the first refresh never ends here
    }
    auto* model = new ProtectViewModel(
        *manager, [now] { return now; }, manager);
    return {{QStringLiteral("model"), QVariant::fromValue(model)},
            {QStringLiteral("width"), width},
            {QStringLiteral("height"), height}};
}

// A time of the computer's own day: the table writes dates relative to it ("today, 15:36"), so the
// pictures of a session within one day stay the same on any day.
QDateTime todayAt(const char* time) {
    return QDateTime(QDate::currentDate(),
                     QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm")));
}

// Clicks the info button of the table's second row as soon as the table shows it.
void openSecondRowDetails(QObject& root) {
    UserSettingsManager::shared().setGeocodeBlockedIPAddresses(true);
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* table = root.findChild<QQuickItem*>(QStringLiteral("blockedTable"));
        QQuickItem* row = nullptr;
        if (table) {
            QMetaObject::invokeMethod(table, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 1));
        }
        if (auto* button = row ? row->findChild<QObject*>(QStringLiteral("infoButton")) : nullptr) {
            QMetaObject::invokeMethod(button, "clicked");
            return;
        }
    }
}

const GalleryRegistration loading({
    .folder = "protect",
    .state = "Loading",
    .qmlFile = "Dashboard.qml",
    .prepare = [](QObject& owner) { return dashboard(owner, {}, todayAt("15:37"), std::nullopt, true); },
});
const GalleryRegistration empty({
    .folder = "protect",
    .state = "Empty",
    .qmlFile = "Dashboard.qml",
    .prepare = [](QObject& owner) { return dashboard(owner, {}, todayAt("15:37")); },
});
const GalleryRegistration wide({
    .folder = "protect",
    .state = "Wide",
    .qmlFile = "Dashboard.qml",
    .prepare =
        [](QObject& owner) {
            const QDateTime now = todayAt("15:37");
            return dashboard(owner, ProtectSamples::busySession(now), now);
        },
    .settleMs = 1200,
});
const GalleryRegistration narrow({
    .folder = "protect",
    .state = "Narrow",
    .qmlFile = "Dashboard.qml",
    .prepare =
        [](QObject& owner) {
            const QDateTime now = todayAt("15:37");
            return dashboard(owner, ProtectSamples::busySession(now), now, std::nullopt, false, 450);
        },
    .settleMs = 1200,
});
// Once the dashboard shows its table, the body scrolled to its end (the table of blocked
// addresses) and the table to the rows of the United Kingdom, the longest name of the sample.
void scrollToTable(QObject& root) {
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* scroller = root.findChild<QQuickItem*>(QStringLiteral("dashboardScroller"));
        auto* table = root.findChild<QQuickItem*>(QStringLiteral("blockedTable"));
        auto* rows = table ? table->property("model").value<QAbstractItemModel*>() : nullptr;
        if (!scroller || !scroller->property("interactive").toBool() || !rows || rows->rowCount() == 0) {
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100); // the cards laid out
        scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
        const QString longest = QStringLiteral("United Kingdom");
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, BlockedIPTableModel::countryColumn).data().toString().contains(longest)) {
                QMetaObject::invokeMethod(table, "positionViewAtIndex", Q_ARG(int, row),
                                          Q_ARG(int, 0 /* ListView.Beginning */));
                break;
            }
        }
        return;
    }
}

// Seventeen countries at the default size, and at the window's smallest size, where the body
// scrolls (also scrolled to the table, whose columns fit their texts).
const GalleryRegistration seventeenCountries({
    .folder = "protect",
    .state = "SeventeenCountries",
    .qmlFile = "Dashboard.qml",
    .prepare =
        [](QObject& owner) {
            const QDateTime now = todayAt("15:37");
            return dashboard(owner, ProtectSamples::seventeenCountries(now), now);
        },
    .settleMs = 1200,
});
QVariantMap seventeenCountriesAtSmallest(QObject& owner) {
    const QDateTime now = todayAt("15:37");
    return dashboard(owner, ProtectSamples::seventeenCountries(now), now, std::nullopt, false, 450, 600);
}
const GalleryRegistration smallest({
    .folder = "protect",
    .state = "Smallest",
    .qmlFile = "Dashboard.qml",
    .prepare = seventeenCountriesAtSmallest,
    .settleMs = 1200,
});
const GalleryRegistration smallestTable({
    .folder = "protect",
    .state = "SmallestTable",
    .qmlFile = "Dashboard.qml",
    .prepare = seventeenCountriesAtSmallest,
    .ready = scrollToTable,
    .settleMs = 1200,
});
// A busy session on a fixed day, around midnight: the axis names the day at midnight (the table
// writes its dates in full), so on the computer's own day the picture changed every day.
GalleryState aroundMidnight(const char* state, QDateTime now) {
    return {
        .folder = "protect",
        .state = state,
        .qmlFile = "Dashboard.qml",
        .prepare = [now](QObject& owner) { return dashboard(owner, ProtectSamples::busySession(now), now); },
        .settleMs = 1200,
    };
}
const GalleryRegistration acrossMidnight(aroundMidnight("AcrossMidnight",
                                                        QDateTime(QDate(2026, 6, 15), QTime(2, 37))));
// In the last half hour of a day the axis ends at midnight, and five hours and a half later it
// starts there: the midnight line lies along the plot's right edge, then its left, in full.
const GalleryRegistration midnightAtTheEnd(aroundMidnight("MidnightAtTheEnd",
                                                          QDateTime(QDate(2026, 6, 14), QTime(23, 30))));
const GalleryRegistration midnightAtTheStart(aroundMidnight("MidnightAtTheStart",
                                                            QDateTime(QDate(2026, 6, 15), QTime(5, 30))));
const GalleryRegistration detailsRecord({
    .folder = "protect",
    .state = "DetailsRecord",
    .qmlFile = "Dashboard.qml",
    .prepare =
        [](QObject& owner) {
            const QDateTime now = todayAt("15:37");
            return dashboard(owner, ProtectSamples::busySession(now), now, ProtectSamples::amsterdamRecord());
        },
    .ready = openSecondRowDetails,
    .settleMs = 1200,
});
const GalleryRegistration detailsNoRecord({
    .folder = "protect",
    .state = "DetailsNoRecord",
    .qmlFile = "Dashboard.qml",
    .prepare =
        [](QObject& owner) {
            const QDateTime now = todayAt("15:37");
            return dashboard(owner, ProtectSamples::busySession(now), now);
        },
    .ready = openSecondRowDetails,
    .settleMs = 1200,
});

} // namespace
