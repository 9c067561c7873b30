#pragma once

#include "Credential.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The device user's credentials for each Orbel, keyed by the Orbel's identifier (its serial
// number, or "Unknown Device" when none is known). One credential per Orbel.
class IKeychainManager {
public:
    virtual ~IKeychainManager() = default;
    // Keeps user and password for the Orbel, replacing what was kept for it. Throws KeychainError
    // when they are not kept: a credential that breaks CredentialRule (nothing is written), a locked
    // keyring, no Secret Service, or another refusal of the store (the reason is logged; nothing is
    // written anywhere else).
    virtual QCoro::Task<void> saveCredential(QString identifier, QString user, QString password) = 0;
    // Throws KeychainError noLocalCredentialsFound when nothing readable is kept for the Orbel, and
    // another kind when the keyring could not answer (keyringLocked, noSecretService, notRead): then
    // what it keeps is unknown, and a credential kept there stays.
    virtual QCoro::Task<Credential> retrieveCredential(QString identifier) = 0;
    // Forgets the Orbel's credential; forgetting what is not kept is not an error. Throws
    // KeychainError (notRemoved) when the store did not answer that it is gone.
    virtual QCoro::Task<void> deleteCredential(QString identifier) = 0;
};
