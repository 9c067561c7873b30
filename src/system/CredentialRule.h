#pragma once

#include "Credential.h"

#include <QString>

#include <optional>

// What a credential must be before the app keeps it: an account and a password that are each
// non-empty, at most maxBytes long in UTF-8, valid text and free of control characters (NUL, line
// breaks, escape, bell, ...). The one rule for every credential the app stores.
namespace CredentialRule {

inline constexpr qsizetype maxBytes = 1024;

// Why the credential cannot be kept ("the account is empty", ...); none when it can.
std::optional<QString> refusal(const Credential& credential);

} // namespace CredentialRule
