#pragma once

#include "NetworkService.h"

#include <QList>

#include <qcoro/qcorotask.h>

// Where the computer's network services come from, in the order the source lists them.
class INetworkServiceSource {
public:
    virtual ~INetworkServiceSource() = default;
    // Never throws: a source that cannot be read gives an empty list and logs why.
    virtual QCoro::Task<QList<NetworkService>> networkServices() = 0;
};
