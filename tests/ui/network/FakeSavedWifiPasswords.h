/*
 * Answers password lookups from a hash in memory; reading an SSID without an entry throws to the
 * awaiting caller, while an entry with an empty password counts as saved.
 */
#pragma once

#include "ISavedWifiPasswords.h"

#include <QHash>

#include <stdexcept>

// Saved Wi-Fi passwords that a test sets.
class FakeSavedWifiPasswords : public ISavedWifiPasswords {
public:
    QHash<QString, QString> passwords;

    QCoro::Task<bool> hasSavedWifiPassword(QString ssid) override { co_return passwords.contains(ssid); }
    QCoro::Task<QString> savedWifiPassword(QString ssid) override {
        if (!passwords.contains(ssid)) {
            throw std::runtime_error("no saved password");
        }
        co_return QString(passwords.value(ssid));
    }
};
