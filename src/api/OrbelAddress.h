#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The Orbel's address: the router address of the stored device interface, else the setting
// orbelDefaultAddress ("192.168.61.1"). Read anew on every call.
QString orbelDeviceAddress();

// "https://" + the Orbel's address + "/api/v1".
QString apiBaseURL();

// "https://" + the Orbel's address + "/ws", the event channel's address.
QString socketURL();

// The URL of an API path ("/users/abc/") on the Orbel, or none when the Orbel's address does not
// form a plain https://host[:port] address (a path, query or user name in it is refused).
std::optional<QUrl> apiURL(const QString& encodedPath);

// The URL "https://" + address + encodedPath for an address given as text (host or host:port),
// or none when the address is not a plain host.
std::optional<QUrl> urlAtAddress(const QString& address, const QString& encodedPath);

// Outside text (an id) as one percent-encoded path segment: "/", "?", "#", "%" and every other
// reserved character is escaped, so the text cannot change the path or add a query.
QString pathSegment(const QString& text);
