#pragma once

#include <QString>

// A device user's sign-in credential as the credential store returns it. Kept only in memory.
struct Credential {
    QString user;
    QString password;
};
