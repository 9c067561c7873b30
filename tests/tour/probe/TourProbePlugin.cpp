// Loaded into the app by the tour only (QT_QPA_GENERIC_PLUGINS=tourprobe, found on the tour's
// plugin path): the layout audit, the contrast audit (a Qt Quick window's keyboard focus too) and
// the name audit (a name a screen reader can say for every control) of each settled window, Qt Quick or
// widgets (the dialogs, the menus; grabbed as drawn), their findings on the standard error, and on the local
// socket named by ORBEL_TOUR_PROBE_SOCKET the frame counter's report ("frames"), where the open menu's rows
// are
// ("menu-row <name>"), the texts a Qt Quick window shows ("texts <title>") and an answer at once
// ("ping", to time the main thread's stalls). The app itself carries none of them.

#include "ContrastAudit.h"
#include "FrameCounter.h"
#include "LayoutAudit.h"
#include "MenuRows.h"
#include "NameAudit.h"
#include "ProbeServer.h"
#include "WindowTexts.h"

#include <QGenericPlugin>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>

#include <cstdio>

namespace {
QStringList failing(const QList<ContrastMeasure>& measures) {
    QStringList found;
    for (const ContrastMeasure& measure : measures) {
        if (!measure.passes() && !measure.moving) {
            found << measure.describe();
        }
    }
    return found;
}

template <typename Window> QStringList contrastFindings(Window& window, const QImage& frame) {
    return frame.isNull() ? QStringList() : failing(ContrastAudit::measure(window, frame));
}

// The keyboard's focus is judged from the window drawn a moment without it, which draws one more
// frame once it is given back: it is judged again only once the focused item, or what is drawn
// where it is, has changed, so that a window left alone settles.
QStringList focusFindings(QQuickWindow& window, const QImage& frame) {
    struct Judged {
        QPointer<QQuickItem> item;
        size_t drawn = 0;
        QStringList found;
    };
    static QHash<QQuickWindow*, Judged> judged;
    QQuickItem* item = window.activeFocusItem();
    if (!item) {
        judged.remove(&window);
        return {};
    }
    const QRectF place =
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-4, -4, 4, 4);
    const QImage seen =
        frame.copy(QRectF(place.topLeft() * frame.devicePixelRatio(), place.size() * frame.devicePixelRatio())
                       .toAlignedRect());
    const size_t drawn = qHashBits(seen.constBits(), size_t(seen.sizeInBytes()));
    Judged& last = judged[&window];
    if (last.item != item || last.drawn != drawn) {
        last = {item, drawn, failing(ContrastAudit::measureFocus(window, frame))};
    }
    return last.found;
}

// A Qt Quick window's contrast, its keyboard focus included.
QStringList quickContrastFindings(QQuickWindow& window) {
    const QImage frame = window.grabWindow();
    return frame.isNull() ? QStringList()
                          : failing(ContrastAudit::measure(window, frame)) + focusFindings(window, frame);
}
} // namespace

class TourProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "tourprobe.json")

public:
    QObject* create(const QString& key, const QString& /*specification*/) override {
        if (key.compare(QLatin1String("tourprobe"), Qt::CaseInsensitive) != 0) {
            return nullptr;
        }
        LayoutAudit::install(
            [](const QString& line) {
                std::fprintf(stderr, "%s\n", line.toUtf8().constData());
                std::fflush(stderr);
            },
            400, 2000,
            {{QStringLiteral("Contrast audit"),
              [](QQuickWindow& window) { return quickContrastFindings(window); },
              [](QWidget& window) { return contrastFindings(window, window.grab().toImage()); }},
             {QStringLiteral("Name audit"), [](QQuickWindow& window) { return NameAudit::findings(window); },
              [](QWidget& window) { return NameAudit::findings(window); }}});
        auto* counter = new FrameCounter;
        const QString socket = qEnvironmentVariable("ORBEL_TOUR_PROBE_SOCKET");
        if (!socket.isEmpty()) {
            new ProbeServer(
                socket,
                {{"frames", [counter](const QByteArray&) { return counter->report(); }},
                 // Answered on the main thread: how long it takes is how long the
                 // main thread was busy with something else.
                 {"ping", [](const QByteArray&) { return QByteArrayLiteral("pong\n"); }},
                 {"menu-row",
                  [](const QByteArray& name) { return MenuRows::locate(QString::fromUtf8(name)); }},
                 {"texts",
                  [](const QByteArray& title) { return WindowTexts::list(QString::fromUtf8(title)); }}},
                counter);
        }
        return counter;
    }
};

#include "TourProbePlugin.moc"
