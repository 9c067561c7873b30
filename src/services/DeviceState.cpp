/*
 * Turns a state into log text, error details and yes-or-no answers for its callers. The carried
 * exception is set only in makeError, so the other cases hold a null pointer, and the error
 * accessors depend on that.
 */
#include "DeviceState.h"

#include "YorvError.h"

DeviceState DeviceState::makeError(std::exception_ptr error) {
    DeviceState state(DeviceState::error);
    state.error_ = std::move(error);
    return state;
}

QString DeviceState::errorText() const {
    return displayMessage(error_);
}

std::optional<CertificateMismatchError> DeviceState::certificateMismatch() const {
    if (!error_) {
        // Rethrowing a null exception_ptr is undefined behaviour, so states without an error must
        // leave here.
        return std::nullopt;
    }
    // An exception_ptr reveals its type only when rethrown; the throw never leaves this function,
    // and a match is returned as a copy.
    try {
        std::rethrow_exception(error_);
    } catch (const CertificateMismatchError& mismatch) {
        return mismatch;
    } catch (...) {
        return std::nullopt;
    }
}

QString DeviceState::description() const {
    switch (kind_) {
    case error:
        return QStringLiteral("error(%1)").arg(errorText());
    case connectedAuthenticated:
        return QStringLiteral("connectedAuthenticated");
    case connectedNotAuthenticated:
        return QStringLiteral("connectedNotAuthenticated");
    case detected:
        return QStringLiteral("detected");
    case initializing:
        return QStringLiteral("initializing");
    case initialized:
        return QStringLiteral("initialized");
    case disconnected:
        return QStringLiteral("disconnected");
    case rebootRequired:
        return QStringLiteral("rebootRequired");
    case rebooting:
        return QStringLiteral("rebooting");
    }
    // Reached only if kind_ holds a value outside the enum; without a default label, compilers can
    // warn about a case left out above.
    return {};
}

bool DeviceState::skipsInitializationOnConnect() const {
    // False for error, detected, disconnected, rebootRequired and rebooting.
    return kind_ == connectedAuthenticated || kind_ == connectedNotAuthenticated || kind_ == initializing ||
           kind_ == initialized;
}

bool DeviceState::suppressesSystemWifiAlert() const {
    // Unlike rebootRequired, rebooting is not in this set.
    return kind_ == detected || kind_ == initializing || kind_ == initialized || kind_ == disconnected ||
           kind_ == rebootRequired;
}
