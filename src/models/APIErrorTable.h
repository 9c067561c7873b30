#pragma once

#include "GenericAPIError.h"
#include "YorvAPIAction.h"
#include "YorvAPIError.h"

#include <QHash>
#include <QList>

#include <optional>
#include <variant>

// The API error table: for each action, the HTTP statuses it knows, in order. Built once on
// first use (thread-safe), read-only afterwards.
const QHash<YorvAPIAction, QList<YorvAPIError>>& apiErrorTable();

// The actions of the table in their documented order (for listings and tests).
const QList<YorvAPIAction>& apiErrorTableActions();

// The action of the table with this id, if any.
std::optional<YorvAPIAction> apiActionById(const QString& id);

using APIError = std::variant<YorvAPIError, GenericAPIError>;

// The error for a failed operation: the first row of the action (matched by id AND display name)
// whose status equals httpStatus, else the generic error
// "Requested action '<name>' has failed (<httpStatus * 2967>)". Never fails.
APIError makeAPIError(const QString& actionId, const QString& actionName, int httpStatus);

// Throws the error makeAPIError gives, as its own type (catchable as YorvAPIError,
// GenericAPIError or YorvError).
[[noreturn]] void throwAPIError(const QString& actionId, const QString& actionName, int httpStatus);

// The YorvError inside an APIError.
const YorvError& asYorvError(const APIError& error);
