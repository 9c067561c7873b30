#pragma once

#include <QtGlobal>

// What a factory reset or an erase answers: whether the reply carried a time-out, and that
// time-out in whole seconds (-1 when it carried none).
struct ResetTimeout {
    bool hasTimeout = false;
    qint64 seconds = -1;

    bool operator==(const ResetTimeout&) const = default;
};
