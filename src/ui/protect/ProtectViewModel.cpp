#include "ProtectViewModel.h"

#include "BlockedIPTableModel.h"
#include "BlockedIPsChange.h"
#include "HourAxisLabels.h"
#include "INetworkManager.h"
#include "LocalizedStrings.h"
#include "OutsideText.h"

#include <QHash>
#include <QPointer>
#include <QTimeZone>
#include <QVariantMap>

#include <algorithm>

namespace {
constexpr qint64 hourMs = 3600 * 1000;
const QString protectionTable = QStringLiteral("Protection");

qint64 floorMod(qint64 value, qint64 divisor) {
    const qint64 remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

enum class Place { inFront, last };

// Adds an entry to the group of its code, in front of the group's entries or after them; a code
// without a group gets one at the end.
void addToGroup(QList<QList<BlockedIP>>& groups, QHash<QString, qsizetype>& groupOfCode,
                const BlockedIP& blocked, Place place) {
    const auto found = groupOfCode.constFind(blocked.country);
    if (found == groupOfCode.cend()) {
        groupOfCode.insert(blocked.country, groups.size());
        groups.append({blocked});
    } else if (place == Place::inFront) {
        groups[*found].prepend(blocked);
    } else {
        groups[*found].append(blocked);
    }
}
} // namespace

ProtectViewModel::ProtectViewModel(INetworkManager& networkManager, Clock clock, QObject* parent)
    : QObject(parent)
    , networkManager_(networkManager)
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , tableModel_(new BlockedIPTableModel(this)) {
    const QPointer<ProtectViewModel> weak(this);
    networkManager_.addListener(*this, [weak](const NetworkUpdate& networkUpdate) {
        if (weak && networkUpdate.kind() == NetworkUpdate::Kind::ipBlocked) {
            weak->update();
        }
    });
    update();
    refresh();
}

ProtectViewModel::~ProtectViewModel() {
    networkManager_.removeListener(*this);
}

void ProtectViewModel::setBlockedIpTimeframe(int hours) {
    if (hours < 1) {
        qWarning("ProtectViewModel: a timeframe of %d hours is refused", hours);
        return;
    }
    blockedIpTimeframe_ = hours;
    emit blockedIpTimeframeChanged();
    update();
}

void ProtectViewModel::refresh() {
    if (refreshRunning_) {
        refreshAgain_ = true;
        return;
    }
    runRefresh();
}

QCoro::Task<> ProtectViewModel::runRefresh() {
    refreshRunning_ = true;
    const QPointer<ProtectViewModel> self(this);
    INetworkManager* manager = &networkManager_;
    do {
        refreshAgain_ = false;
        try {
            co_await manager->fetchBlockedIPs();
        } catch (...) {
            // The dashboard shows whatever the manager holds.
        }
        if (!self) {
            co_return;
        }
        try {
            co_await manager->fetchPolicies();
        } catch (...) {
        }
        if (!self) {
            co_return;
        }
        update();
        isFirstLoad_ = false;
        emit isFirstLoadChanged();
    } while (refreshAgain_);
    refreshRunning_ = false;
}

void ProtectViewModel::update() {
    if (updatePending_) {
        return;
    }
    updatePending_ = true;
    QMetaObject::invokeMethod(this, &ProtectViewModel::applyUpdate, Qt::QueuedConnection);
}

void ProtectViewModel::applyUpdate() {
    updatePending_ = false;
    const QList<BlockedIP> previous = blockedIPs_;
    blockedIPs_ = networkManager_.blockedIPs();
    const BlockedIPsChange change = BlockedIPsChange::between(previous, blockedIPs_);
    tableModel_->setBlockedIPs(blockedIPs_, change);
    emit blockedIPsChanged();

    // New blocks in front and the oldest gone from the end move only their own groups and
    // buckets: the result is the full grouping's, without reading the whole list again.
    if (change.replaced || blockedIPsByCountry_.isEmpty()) {
        blockedIPsByCountry_ = groupBlockedIPsByCountry();
    } else {
        regroupByCountry(previous, change);
    }
    countryGroups_ = makeCountryGroups();
    emit blockedIPsByCountryChanged();

    const QDateTime now = clock_();
    const std::optional<qint64> start = bucketsStart(now);
    const bool sameBuckets = start && start == groupedStart_ && groupedTimeframe_ == blockedIpTimeframe_;
    if (change.replaced || !sameBuckets) {
        blockedIPsByHour_ = groupByHourFrom(now);
    } else {
        regroupByHour(previous, change, *start);
    }
    hourBuckets_ = makeHourBuckets();
    emit blockedIPsByHourChanged();
    if (!sameBuckets) {
        groupedStart_ = start;
        groupedTimeframe_ = blockedIpTimeframe_;
        hourMarks_ = makeHourMarks();
        emit hourMarksChanged();
    }
}

void ProtectViewModel::regroupByCountry(const QList<BlockedIP>& previous, const BlockedIPsChange& change) {
    QHash<QString, qsizetype> groupOfCode;
    for (qsizetype i = 0; i < blockedIPsByCountry_.size(); ++i) {
        groupOfCode.insert(blockedIPsByCountry_[i].first().country, i);
    }
    // The oldest entries are the last of their groups, which keep the list's order.
    for (qsizetype i = previous.size() - change.removed; i < previous.size(); ++i) {
        blockedIPsByCountry_[groupOfCode.value(previous[i].country)].removeLast();
    }
    // The newest come first: the new entries go in front of their groups, last one first.
    for (qsizetype i = change.added - 1; i >= 0; --i) {
        addToGroup(blockedIPsByCountry_, groupOfCode, blockedIPs_[i], Place::inFront);
    }
    blockedIPsByCountry_.removeIf([](const QList<BlockedIP>& group) { return group.isEmpty(); });
    sortCountryGroups(blockedIPsByCountry_);
}

void ProtectViewModel::regroupByHour(const QList<BlockedIP>& previous, const BlockedIPsChange& change,
                                     qint64 start) {
    QList<HourlyAlertData>& splits = blockedIPsByHour_.splits;
    for (qsizetype i = previous.size() - change.removed; i < previous.size(); ++i) {
        if (const int bucket = bucketOf(previous[i], start); bucket >= 0) {
            splits[bucket].alerts.removeLast();
            splits[bucket].count -= 1;
        }
    }
    for (qsizetype i = change.added - 1; i >= 0; --i) {
        if (const int bucket = bucketOf(blockedIPs_[i], start); bucket >= 0) {
            splits[bucket].alerts.prepend(blockedIPs_[i]);
            splits[bucket].count += 1;
        }
    }
    blockedIPsByHour_.total = int(blockedIPs_.size());
}

QString ProtectViewModel::countryName(const BlockedIP& blocked) {
    return blocked.countryName();
}

QList<QList<BlockedIP>> ProtectViewModel::groupBlockedIPsByCountry() const {
    QList<QList<BlockedIP>> groups;
    QHash<QString, qsizetype> groupOfCode;
    for (const BlockedIP& blocked : blockedIPs_) {
        addToGroup(groups, groupOfCode, blocked, Place::last);
    }
    sortCountryGroups(groups);
    return groups;
}

void ProtectViewModel::sortCountryGroups(QList<QList<BlockedIP>>& groups) {
    struct Keyed {
        qsizetype size;
        QList<uint> name; // code points of the canonically composed name
        qsizetype index;
    };
    QList<Keyed> keys;
    keys.reserve(groups.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        keys.append({groups[i].size(),
                     countryName(groups[i].first()).normalized(QString::NormalizationForm_C).toUcs4(), i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.size != b.size) {
            return a.size < b.size;
        }
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end());
    });

    QList<QList<BlockedIP>> sorted;
    sorted.reserve(groups.size());
    for (const Keyed& key : keys) {
        sorted.append(std::move(groups[key.index]));
    }
    groups = std::move(sorted);
}

std::optional<qint64> ProtectViewModel::bucketsStart(const QDateTime& now) {
    if (!now.isValid()) {
        return std::nullopt;
    }
    // The next full hour of the local clock, whatever the minute and second now.
    const qint64 offsetMs = qint64(now.offsetFromUtc()) * 1000;
    const qint64 localMs = now.toMSecsSinceEpoch() + offsetMs;
    return localMs - floorMod(localMs, hourMs) - offsetMs + hourMs;
}

int ProtectViewModel::bucketOf(const BlockedIP& blocked, qint64 start) const {
    if (!blocked.date.isValid()) {
        return -1;
    }
    const qint64 before = start - blocked.date.toMSecsSinceEpoch();
    if (before <= 0) {
        return -1; // at or after the start: in no bucket
    }
    const int timeframe = std::max(blockedIpTimeframe_, 1);
    const qint64 value = (before + hourMs - 1) / hourMs; // lower <= date < upper
    return value <= timeframe ? timeframe - int(value) : -1;
}

AlertsByHour ProtectViewModel::groupBlockedIPsByHour() const {
    return groupByHourFrom(clock_());
}

AlertsByHour ProtectViewModel::groupByHourFrom(const QDateTime& now) const {
    const std::optional<qint64> start = bucketsStart(now);
    if (!start) {
        return {};
    }
    const QTimeZone zone = now.timeZone();
    const int timeframe = std::max(blockedIpTimeframe_, 1);

    AlertsByHour result;
    result.total = int(blockedIPs_.size());
    result.splits.resize(timeframe);
    for (int i = 0; i < timeframe; ++i) {
        HourlyAlertData& split = result.splits[i];
        split.value = timeframe - i;
        split.date = QDateTime::fromMSecsSinceEpoch(*start - split.value * hourMs, zone);
    }
    for (const BlockedIP& blocked : blockedIPs_) {
        if (const int bucket = bucketOf(blocked, *start); bucket >= 0) {
            result.splits[bucket].alerts.append(blocked);
        }
    }
    for (HourlyAlertData& split : result.splits) {
        split.count = int(split.alerts.size());
    }
    return result;
}

QVariantList ProtectViewModel::makeHourBuckets() const {
    QVariantList buckets;
    for (const HourlyAlertData& split : blockedIPsByHour_.splits) {
        buckets.append(QVariantMap{{QStringLiteral("start"), split.date},
                                   {QStringLiteral("count"), split.count},
                                   {QStringLiteral("value"), split.value}});
    }
    return buckets;
}

QVariantList ProtectViewModel::makeHourMarks() const {
    QVariantList marks;
    const QList<HourlyAlertData>& splits = blockedIPsByHour_.splits;
    for (qsizetype k = 0; !splits.isEmpty() && k <= splits.size(); ++k) {
        const QDateTime boundary = k < splits.size() ? splits[k].date : splits.last().date.addMSecs(hourMs);
        const bool midnight = HourAxisLabels::isMidnight(boundary);
        QString label = HourAxisLabels::hour(boundary).toHtmlEscaped();
        if (midnight) {
            label += QStringLiteral("<br>") + HourAxisLabels::monthAndDay(boundary).toHtmlEscaped();
        }
        marks.append(QVariantMap{
            {QStringLiteral("position"), double(k) - 0.5},
            {QStringLiteral("label"), label},
            {QStringLiteral("hour"), HourAxisLabels::hour(boundary)},
            {QStringLiteral("monthAndDay"), midnight ? HourAxisLabels::monthAndDay(boundary) : QString()},
            {QStringLiteral("midnight"), midnight}});
    }
    return marks;
}

QVariantList ProtectViewModel::makeCountryGroups() const {
    QVariantList groups;
    groups.reserve(blockedIPsByCountry_.size());
    for (const QList<BlockedIP>& group : blockedIPsByCountry_) {
        const BlockedIP& first = group.first();
        groups.append(QVariantMap{{QStringLiteral("code"), first.country},
                                  {QStringLiteral("line"), OutsideText::line(first.country)},
                                  {QStringLiteral("flag"), first.flag()},
                                  {QStringLiteral("count"), int(group.size())}});
    }
    return groups;
}

QString ProtectViewModel::trendsCardTitle() const {
    return localizedString(protectionTable, QStringLiteral("trendsCardTitle"));
}

QString ProtectViewModel::trendsCardBody() const {
    // The blocks counted are those of the timeframe the sentence names.
    return localizedString(protectionTable, QStringLiteral("trendsCardBody"))
        .arg(QString::number(blockedIPsByHour_.countInTimeframe()), QString::number(blockedIpTimeframe_));
}

QString ProtectViewModel::blockedCountriesCardTitle() const {
    return localizedString(protectionTable, QStringLiteral("blockedCountriesCardTitle"));
}

QString ProtectViewModel::blockedCountriesCardBody() const {
    return localizedString(protectionTable, QStringLiteral("blockedCountriesCardBody"))
        .arg(QString::number(blockedIPs_.size()));
}
