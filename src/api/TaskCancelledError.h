#pragma once

#include <exception>

// A transfer that was cancelled before its reply arrived (aborted by its owner or torn down with
// the network layer). Deliberately not a NetworkingError: callers that react to transport
// failures leave a cancelled request alone.
class TaskCancelledError : public std::exception {
public:
    const char* what() const noexcept override { return "The request was cancelled"; }
};
