#pragma once

#include <QString>

// One user notification: a later one with the same id replaces the one shown.
struct NotificationContent {
    QString id;
    QString title; // localised
    QString body;  // localised, its argument filled in

    bool operator==(const NotificationContent&) const = default;
};
