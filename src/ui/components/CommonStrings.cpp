/*
 * Keeps the shared texts in statics inside their getters, so a language change while the process
 * runs does not reach those already read. notConnected differs: it asks notConnectedText() at each
 * call.
 */
#include "CommonStrings.h"

#include "LocalizedStrings.h"
#include "NotConnectedText.h"

QString commonLocalizedString(const QString& key) {
    return localizedString(QStringLiteral("Localizable"), key);
}

CommonStrings::CommonStrings(QObject* parent)
    : QObject(parent) {}

// Function-local statics: computed once, on first use, safely from any thread.
#define ORBEL_COMMON_STRING(member, key)                                                                     \
    QString CommonStrings::member() {                                                                        \
        static const QString text = commonLocalizedString(QStringLiteral(key));                              \
        return text;                                                                                         \
    }

// Each line expands to one getter. Member and key differ where the key is a C++ keyword, as with
// continue and delete.
ORBEL_COMMON_STRING(ok, "ok")
ORBEL_COMMON_STRING(cancel, "cancel")
ORBEL_COMMON_STRING(connect, "connect")
ORBEL_COMMON_STRING(connected, "connected")
ORBEL_COMMON_STRING(done, "done")
ORBEL_COMMON_STRING(continueText, "continue")
ORBEL_COMMON_STRING(deleteText, "delete")
ORBEL_COMMON_STRING(error, "error")

#undef ORBEL_COMMON_STRING

QString CommonStrings::notConnected() {
    return notConnectedText();
}
