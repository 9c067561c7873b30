#include "ProtectViewModel.h"

#include "BlockedIPTableModel.h"
#include "HourAxisLabels.h"
#include "INetworkManager.h"
#include "LocalizedStrings.h"
#include "OutsideText.h"

#include <QHash>
#include <QPointer>
#include <QSet>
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
    blockedIPs_ = networkManager_.blockedIPs();
    tableModel_->setBlockedIPs(blockedIPs_);
    emit blockedIPsChanged();
    blockedIPsByCountry_ = groupBlockedIPsByCountry();
    emit blockedIPsByCountryChanged();
    blockedIPsByHour_ = groupBlockedIPsByHour();
    emit blockedIPsByHourChanged();
}

QString ProtectViewModel::countryName(const BlockedIP& blocked) {
    return blocked.countryName();
}

QList<QList<BlockedIP>> ProtectViewModel::groupBlockedIPsByCountry() const {
    QList<QList<BlockedIP>> groups;
    QHash<QString, qsizetype> groupOfCode;
    for (const BlockedIP& blocked : blockedIPs_) {
        const auto found = groupOfCode.constFind(blocked.country);
        if (found != groupOfCode.cend()) {
            groups[*found].append(blocked);
        } else {
            groupOfCode.insert(blocked.country, groups.size());
            groups.append({blocked});
        }
    }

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
    return sorted;
}

AlertsByHour ProtectViewModel::groupBlockedIPsByHour() const {
    const QDateTime now = clock_();
    if (!now.isValid()) {
        return {};
    }
    // The next full hour of the local clock, whatever the minute and second now.
    const qint64 offsetMs = qint64(now.offsetFromUtc()) * 1000;
    const qint64 localMs = now.toMSecsSinceEpoch() + offsetMs;
    const qint64 startMs = localMs - floorMod(localMs, hourMs) - offsetMs + hourMs;
    const int timeframe = std::max(blockedIpTimeframe_, 1);

    AlertsByHour result;
    result.total = int(blockedIPs_.size());
    result.splits.resize(timeframe);
    for (int i = 0; i < timeframe; ++i) {
        HourlyAlertData& split = result.splits[i];
        split.value = timeframe - i;
        split.date = QDateTime::fromMSecsSinceEpoch(startMs - split.value * hourMs, now.timeZone());
    }
    for (const BlockedIP& blocked : blockedIPs_) {
        if (!blocked.date.isValid()) {
            continue;
        }
        const qint64 before = startMs - blocked.date.toMSecsSinceEpoch();
        if (before <= 0) {
            continue; // at or after the start: in no bucket
        }
        const qint64 value = (before + hourMs - 1) / hourMs; // lower <= date < upper
        if (value <= timeframe) {
            result.splits[timeframe - int(value)].alerts.append(blocked);
        }
    }
    for (HourlyAlertData& split : result.splits) {
        split.count = int(split.alerts.size());
    }
    return result;
}

QVariantList ProtectViewModel::hourBuckets() const {
    QVariantList buckets;
    for (const HourlyAlertData& split : blockedIPsByHour_.splits) {
        buckets.append(QVariantMap{{QStringLiteral("start"), split.date},
                                   {QStringLiteral("count"), split.count},
                                   {QStringLiteral("value"), split.value}});
    }
    return buckets;
}

QVariantList ProtectViewModel::hourMarks() const {
    QVariantList marks;
    const QList<HourlyAlertData>& splits = blockedIPsByHour_.splits;
    for (qsizetype k = 0; !splits.isEmpty() && k <= splits.size(); ++k) {
        const QDateTime boundary = k < splits.size() ? splits[k].date : splits.last().date.addMSecs(hourMs);
        const bool midnight = HourAxisLabels::isMidnight(boundary);
        QString label = HourAxisLabels::hour(boundary).toHtmlEscaped();
        if (midnight) {
            label += QStringLiteral("<br>") + HourAxisLabels::monthAndDay(boundary).toHtmlEscaped();
        }
        marks.append(QVariantMap{{QStringLiteral("position"), double(k) - 0.5},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("hour"), HourAxisLabels::hour(boundary)},
                                 {QStringLiteral("monthAndDay"),
                                  midnight ? HourAxisLabels::monthAndDay(boundary) : QString()},
                                 {QStringLiteral("midnight"), midnight}});
    }
    return marks;
}

QVariantList ProtectViewModel::countryGroups() const {
    QVariantList groups;
    // The chart's axis knows a bar by its label: codes that read alike once made one line ("A\nB"
    // and "A B") get labels apart, by zero-width spaces after the code.
    QSet<QString> labels;
    for (const QList<BlockedIP>& group : blockedIPsByCountry_) {
        const BlockedIP& first = group.first();
        QString label = OutsideText::line(first.country).toHtmlEscaped();
        while (labels.contains(label)) {
            label += QChar(0x200B);
        }
        labels.insert(label);
        groups.append(QVariantMap{{QStringLiteral("code"), first.country},
                                  {QStringLiteral("axisLabel"), label},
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
