#pragma once

#include "Credential.h"

#include <QList>
#include <QString>

#include <optional>

// Generic-password items in the Secret Service (through libsecret) with the attributes "service"
// and "account". Every call blocks until the service answers: call it off the UI thread. A call
// that fails fills error with the reason and its code; no call ever falls back to another store.
namespace SecretServiceStore {

struct Failure {
    int code = 0;
    QString message;
};

// The accounts of the items kept under the service.
QList<QString> accounts(const QString& service, std::optional<Failure>& error);
// Stores the secret under service and account, replacing the item with the same two attributes.
bool store(const QString& service, const QString& account, const QString& secret,
           std::optional<Failure>& error);
// The first item kept under the service, with its account and secret; none when there is none or
// its secret is not text.
std::optional<Credential> lookup(const QString& service, std::optional<Failure>& error);
// Removes the items kept under the service, or only the one of the account when one is given.
bool remove(const QString& service, const std::optional<QString>& account, std::optional<Failure>& error);

} // namespace SecretServiceStore
