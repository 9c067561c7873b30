#pragma once

#include "CertificateMismatchError.h"

#include <QString>

#include <exception>
#include <optional>

// The Orbel's connection and sign-in state as the device manager sees it. Two states are equal
// when they are the same case: any two error states are equal, whatever errors they carry.
class DeviceState {
public:
    enum Case {
        error, // initialisation gave up; carries the last attempt's error
        connectedAuthenticated,
        connectedNotAuthenticated,
        detected,
        initializing,
        initialized, // declared for the state sets below; never entered
        disconnected,
        rebootRequired,
        rebooting,
    };

    // Any case; an error state made this way carries no error.
    DeviceState(Case kind = disconnected)
        : kind_(kind) {}
    static DeviceState makeError(std::exception_ptr error);
    template <typename Error> static DeviceState makeError(const Error& error) {
        return makeError(std::make_exception_ptr(error));
    }

    Case kind() const { return kind_; }
    // The carried error of an error state; null otherwise.
    std::exception_ptr errorValue() const { return error_; }
    // The carried error's text (its message for the user when it has one); empty without error.
    QString errorText() const;
    // The certificate change an error state carries, when that is its error.
    std::optional<CertificateMismatchError> certificateMismatch() const;
    // The text form for log lines: the case name, and for an error its text in parentheses,
    // e.g. "disconnected" or "error(No local credentials found.)".
    QString description() const;

    // The device manager starts no initialisation when the event channel connects in these states.
    bool skipsInitializationOnConnect() const;
    // The shell shows no system Wi-Fi alert in these states.
    bool suppressesSystemWifiAlert() const;

    friend bool operator==(const DeviceState& a, const DeviceState& b) { return a.kind_ == b.kind_; }

private:
    Case kind_;
    std::exception_ptr error_;
};
