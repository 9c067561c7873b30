#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

struct APIUser;

// A device user: a computer signed in to the Orbel. Its identity is `id`; equality takes all fields.
struct User {
    QString computerName;
    QString nickname;
    QString id;
    QString operatingSystem;
    QDateTime dateCreated;
    QDateTime dateLastLoggedIn;

    // Dates through parseDeviceDate; a missing last sign-in becomes `now`.
    static User fromAPIUser(const APIUser& record, const QDateTime& now = QDateTime::currentDateTimeUtc());

    bool operator==(const User&) const = default;
};

inline size_t qHash(const User& user, size_t seed = 0) {
    return qHashMulti(seed, user.computerName, user.nickname, user.id, user.operatingSystem, user.dateCreated,
                      user.dateLastLoggedIn);
}
