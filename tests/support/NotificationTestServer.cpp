#include "NotificationTestServer.h"

uint NotificationTestServer::Notify(const QString& appName, uint replacesId, const QString&,
                                    const QString& summary, const QString& body, const QStringList&,
                                    const QVariantMap& hints, int) {
    const uint id = replacesId != 0 ? replacesId : ++lastId_;
    received.append(
        {appName, hints.value(QStringLiteral("desktop-entry")).toString(), replacesId, summary, body, id});
    if (holdReplies) {
        setDelayedReply(true);
        held_.append({message(), id});
    }
    return id;
}
