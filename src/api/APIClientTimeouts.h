#pragma once

#include <optional>

// The time-outs of the API client's requests, in seconds. The defaults are the Orbel's; tests
// shorten them. `standard` none means the request pipeline's 30 seconds.
struct APIClientTimeouts {
    std::optional<double> standard;
    double orbelInfo = 2;
    double cloudStatus = 5;
    double reset = 40;
    double logUpload = 300;
    double initiateConnection = 65;
    double scan = 30;
    double probe = 7;
};
