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
    enum class Kind {
        locked,    // the collection (keyring) is locked
        noService, // no Secret Service on the session bus, or no session bus
        refused,   // a value that cannot be an attribute (a NUL, text that is not valid)
        other,
    };
    int code = 0;
    QString message;
    Kind kind = Kind::other;
};

// The accounts of the items kept under the service.
QList<QString> accounts(const QString& service, std::optional<Failure>& error);
// Stores the secret, as its whole UTF-8 bytes, under service and account, replacing the item with
// the same two attributes. An attribute value with a NUL or that is not valid text is refused.
bool store(const QString& service, const QString& account, const QString& secret,
           std::optional<Failure>& error);
// The first item kept under the service, with its account and secret read whole; none when there
// is none or its secret is not UTF-8 text. When the service cannot read it (its keyring locked
// after the search, no service, another failure), none with the failure filled.
std::optional<Credential> lookup(const QString& service, std::optional<Failure>& error);
// Removes the items kept under the service, or only the one of the account when one is given.
bool remove(const QString& service, const std::optional<QString>& account, std::optional<Failure>& error);

} // namespace SecretServiceStore
