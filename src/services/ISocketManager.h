#pragma once

#include "ListenerList.h"
#include "SocketUpdate.h"

#include <functional>

class SocketIoClient;

// One listener record of the socket manager: the observer's identity and its callback.
using SocketEventHandler = ListenerRecord<SocketUpdate>;

// How the other services hold the socket manager: its listener records, its current channel
// client, whether the channel counts as connected, and (re)opening and closing the channel. The
// channel is closed here alone, never through its client.
class ISocketManager {
public:
    virtual ~ISocketManager() = default;

    // The ordered listener records; observers add and remove their own records.
    virtual ListenerList<SocketUpdate>& listeners() = 0;
    // The current channel client; null until the channel is first configured.
    virtual SocketIoClient* socket() const = 0;
    // True from a connect event to the next disconnect or error event.
    virtual bool socketConnected() const = 0;
    // (Re)opens the channel with a new client; the result arrives later as `connected`.
    virtual void connect() = 0;
    // Closes the channel until the next connect(): `disconnected` is published at once when it was
    // connected; `told` (if any) is called once the Orbel has been told, in the background within
    // the channel's bound for that (at once when there is no channel). The telling needs the event
    // loop to run meanwhile.
    virtual void close(std::function<void()> told) = 0;
};
