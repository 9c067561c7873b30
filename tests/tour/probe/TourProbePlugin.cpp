// Loaded into the app by the tour only (QT_QPA_GENERIC_PLUGINS=tourprobe, found on the tour's
// plugin path): the layout audit, its findings on the standard error, and the frame counter,
// served on the local socket named by ORBEL_TOUR_PROBE_SOCKET. The app itself carries neither.

#include "FrameCounter.h"
#include "LayoutAudit.h"

#include <QGenericPlugin>

#include <cstdio>

class TourProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "tourprobe.json")

public:
    QObject* create(const QString& key, const QString& /*specification*/) override {
        if (key.compare(QLatin1String("tourprobe"), Qt::CaseInsensitive) != 0) {
            return nullptr;
        }
        LayoutAudit::install([](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            std::fflush(stderr);
        });
        const QString socket = qEnvironmentVariable("ORBEL_TOUR_PROBE_SOCKET");
        return socket.isEmpty() ? new QObject : new FrameCounter(socket);
    }
};

#include "TourProbePlugin.moc"
