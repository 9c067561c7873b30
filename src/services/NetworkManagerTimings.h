#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

// The network manager's scan throttle and its clock, in one place so that tests can shorten them.
struct NetworkManagerTimings {
    // A scan is not requested again within this interval while access points are held.
    std::chrono::milliseconds maxScanRequestInterval{std::chrono::seconds(30)};
    // The clock of the scan throttle and of the session start that blocked addresses are held against.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};
