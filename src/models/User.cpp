/*
 * Converts an API user record; now replaces only an absent last sign-in, while a present text goes
 * to parseDeviceDate whatever it holds.
 */
#include "User.h"

#include "APIUser.h"
#include "DeviceDate.h"

User User::fromAPIUser(const APIUser& record, const QDateTime& now) {
    return {record.machineName,
            record.custom,
            record.id,
            record.operatingSystem,
            parseDeviceDate(record.dateCreatedString),
            record.dateLastLoggedInString ? parseDeviceDate(*record.dateLastLoggedInString) : now};
}
