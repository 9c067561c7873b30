#pragma once

#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <exception>

// Renews the session the Orbel refused (401) for every service that sends requests with it: the
// device manager signs in again with the kept credential, once for every request refused together.
// Only when the Orbel refuses that credential, or nothing is kept, is the user signed out. A
// request refused for its session is sent once more after the renewal, an action as well as a
// read: the Orbel refuses it before doing anything, so the second send cannot do it twice.
class ISessionRenewal {
public:
    virtual ~ISessionRenewal() = default;
    // The session a request sent now goes with; raised by every session opened.
    virtual quint64 currentSession() const = 0;
    // After `failure` of a request sent with session `sentWith`: true to send it again (renewed);
    // false when the user was signed out. Otherwise throws: `failure` (not a refused session), or
    // the renewal's passing fault (a time-out, an unreachable Orbel, a keyring that could not
    // answer: the credential stays).
    virtual QCoro::Task<bool> answerRefusedSession(std::exception_ptr failure, quint64 sentWith) = 0;
};
