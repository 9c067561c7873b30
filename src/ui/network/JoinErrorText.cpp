/*
 * Turns the exception that ended a join into the sentence the user reads. The type of the rethrown
 * exception picks the source: a YorvError brings its own text, and a NetworkingError is translated
 * by its kind. A null pointer, a foreign exception type and a transport failure of unknown kind
 * end in the same cannotConnectToNetwork message for the SSID.
 */
#include "JoinErrorText.h"

#include "LocalizedStrings.h"
#include "NetworkManagerError.h"
#include "NetworkingError.h"
#include "YorvError.h"

namespace {

QString text(const QString& key) {
    return localizedString(QStringLiteral("Localizable"), key);
}

QString transportText(NetworkingError::Kind kind, const QString& ssid) {
    switch (kind) {
    case NetworkingError::Kind::unauthorized:
        return text(QStringLiteral("The Orbel ended the session. Sign in again, then try once more."));
    case NetworkingError::Kind::timedOut:
        return text(QStringLiteral("The Orbel did not answer in time. Try again."));
    case NetworkingError::Kind::unreachable:
        return text(QStringLiteral("The Orbel cannot be reached. Check the connection to it and try again."));
    case NetworkingError::Kind::cancelled:
        return text(QStringLiteral("The request to the Orbel was cancelled. Try again."));
    // Leaves the switch for the general message below, which needs the SSID.
    case NetworkingError::Kind::unknown:
        break;
    }
    return NetworkManagerError::cannotConnectToNetwork(ssid).localizedErrorMessage();
}

} // namespace

QString joinErrorText(const std::exception_ptr& failure, const QString& ssid) {
    if (!failure) {
        return NetworkManagerError::cannotConnectToNetwork(ssid).localizedErrorMessage();
    }
    // Rethrowing is how the type behind an exception_ptr is found. The null check has to come
    // first, because rethrowing a null pointer is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const YorvError& error) {
        return error.localizedErrorMessage();
    } catch (const NetworkingError& error) {
        return transportText(error.kind(), ssid);
    } catch (...) {
    }
    return NetworkManagerError::cannotConnectToNetwork(ssid).localizedErrorMessage();
}
