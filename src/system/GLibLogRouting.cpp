#include "GLibLogRouting.h"

#include "DebugManager.h"

#include <QByteArray>

#include <glib.h>

#include <cstring>

namespace {

// GLib's levels as the log's: an error ends the process (GLib aborts after it is written), a
// critical is a failed check of the library's own.
LogLevel logLevelOf(GLogLevelFlags flags) {
    if (flags & G_LOG_LEVEL_ERROR) {
        return LogLevel::fault;
    }
    if (flags & G_LOG_LEVEL_CRITICAL) {
        return LogLevel::error;
    }
    if (flags & G_LOG_LEVEL_WARNING) {
        return LogLevel::warning;
    }
    if (flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) {
        return LogLevel::info;
    }
    return LogLevel::debug;
}

// The value of a message's field; empty when the message has none.
QByteArray fieldValue(const GLogField* fields, gsize count, const char* key) {
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, key) == 0 && fields[i].value) {
            const auto* bytes = static_cast<const char*>(fields[i].value);
            return fields[i].length < 0 ? QByteArray(bytes) : QByteArray(bytes, qsizetype(fields[i].length));
        }
    }
    return {};
}

GLogWriterOutput writeToTheLog(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
    const QByteArray domain = fieldValue(fields, count, "GLIB_DOMAIN");
    if (g_log_writer_default_would_drop(flags, domain.isEmpty() ? nullptr : domain.constData())) {
        return G_LOG_WRITER_HANDLED;
    }
    QByteArray text = fieldValue(fields, count, "MESSAGE");
    if (!domain.isEmpty()) {
        text.prepend(domain + ": ");
    }
    const QByteArray file = fieldValue(fields, count, "CODE_FILE");
    const QByteArray function = fieldValue(fields, count, "CODE_FUNC");
    DebugManager::shared().writeUtf8(logLevelOf(flags), text, file.isEmpty() ? "GLib" : file.constData(),
                                     fieldValue(fields, count, "CODE_LINE").toInt(), function.constData());
    return G_LOG_WRITER_HANDLED;
}

} // namespace

void routeGLibMessagesToTheLog() {
    // GLib takes one writer per process, and it must be set before any message is written.
    static const bool routed = [] {
        g_log_set_writer_func(writeToTheLog, nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(routed);
}
