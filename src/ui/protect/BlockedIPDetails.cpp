/*
 * Fills the popover's state for one blocked address and builds its texts. Opening resets that
 * state and may start a lookup, a coroutine that later stores its record and signals the change
 * again. Opening and closing both raise a shared counter, by which a resumed lookup knows whether
 * its result is still wanted.
 */
#include "BlockedIPDetails.h"

#include "BlockedIPTableModel.h"
#include "INetworkManager.h"
#include "LocalizedStrings.h"
#include "ProtectViewModel.h"
#include "UserSettingsManager.h"
#include "WorldMapItem.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
const QString defaultTable = QStringLiteral("Localizable");

QString orUnknown(const std::optional<QString>& value, const char* unknown) {
    return value ? *value : QString::fromLatin1(unknown);
}
} // namespace

BlockedIPDetails::BlockedIPDetails(QObject* parent)
    : QObject(parent) {}

void BlockedIPDetails::setViewModel(ProtectViewModel* viewModel) {
    viewModel_ = viewModel;
    emit viewModelChanged();
}

void BlockedIPDetails::open(int row) {
    if (!viewModel_ || row < 0 || row >= viewModel_->tableModel()->rowCount()) {
        qWarning("BlockedIPDetails: no blocked address in row %d", row);
        return;
    }
    open(viewModel_->tableModel()->blockedIPs().at(row));
}

void BlockedIPDetails::open(const BlockedIP& blocked) {
    // If the first row gets 1 and the next gets 2, the first lookup resumes with 1, finds 2 and
    // stops.
    const quint64 generation = ++generation_;
    blocked_ = blocked;
    whois_.reset();
    isLoading_ = false;
    if (viewModel_ && UserSettingsManager::shared().geocodeBlockedIPAddresses()) {
        // Set before the call: a lookup that finishes without suspending clears the flag itself,
        // and setting it afterwards would leave it stuck at true.
        isLoading_ = true;
        lookUp(blocked.ipAddress, generation);
    }
    emit changed();
}

void BlockedIPDetails::close() {
    ++generation_;
    if (isLoading_) {
        isLoading_ = false;
        emit changed();
    }
}

// Takes the address by value, since the coroutine can outlive the caller's string.
QCoro::Task<> BlockedIPDetails::lookUp(QString ip, quint64 generation) {
    const QPointer<BlockedIPDetails> self(this);
    INetworkManager& manager = viewModel_->networkManager();
    std::optional<APIWhois> record;
    try {
        record = co_await manager.lookUpIP(ip);
    } catch (...) {
        // Whatever went wrong, the details show no record.
    }
    // The object may be destroyed during the wait, so self is tested before any member is read.
    if (!self || generation != self->generation_) {
        co_return;
    }
    self->whois_ = record;
    self->isLoading_ = false;
    emit self->changed();
}

bool BlockedIPDetails::hasLocation() const {
    return whois_ && WorldMapItem::isValidLocation(whois_->latitude, whois_->longitude);
}

QString BlockedIPDetails::subtitle() const {
    return localizedString(defaultTable, QStringLiteral("%1 Address"))
        .arg(whois_ ? whois_->version : QStringLiteral("IP"));
}

QString BlockedIPDetails::detailsText() const {
    const std::optional<QString> noValue;
    // The multi-argument arg() substitutes in one pass, so a "%1" inside a city or owner name
    // stays as text.
    return localizedString(defaultTable, QStringLiteral("Blocked %1 from %2, %3, %4 Owned by %5"))
        .arg(blocked_.ipAddress, orUnknown(whois_ ? whois_->city : noValue, "Unknown City"),
             orUnknown(whois_ ? whois_->region : noValue, "Unknown Region"),
             ProtectViewModel::countryName(blocked_),
             orUnknown(whois_ ? std::optional<QString>(whois_->org) : noValue, "Unknown Owner"));
}

void BlockedIPDetails::copyDetails() const {
    QGuiApplication::clipboard()->setText(detailsText());
}
