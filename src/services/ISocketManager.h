#pragma once

#include "ListenerList.h"
#include "SocketUpdate.h"

class SocketIoClient;

// One listener record of the socket manager: the observer's identity and its callback.
using SocketEventHandler = ListenerRecord<SocketUpdate>;

// How the other services hold the socket manager: its listener records, its current channel
// client, whether the channel counts as connected, and (re)opening the channel. Other services
// close the channel through the client: `if (auto* client = manager.socket()) client->close();`.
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
};
