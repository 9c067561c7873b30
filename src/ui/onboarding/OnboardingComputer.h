#pragma once

#include "ComputerType.h"

#include <QString>

#include <functional>

// What the first-run flow reads of this computer; tests give their own.
struct OnboardingComputer {
    // The host name, empty when there is none.
    std::function<QString()> hostName;
    // The user's full name: the account's name field up to its first comma, else the login name.
    std::function<QString()> fullUserName;
    std::function<QString()> osVersion;
    std::function<ComputerType()> computerType;

    static OnboardingComputer system();
};
