#pragma once

#include <QObject>

#include <functional>

class QDBusServiceWatcher;

// Whether the desktop has a tray that shows our icon, followed as it changes: an XEmbed tray
// (its manager selection on the X screen) or a StatusNotifierItem host (the
// org.kde.StatusNotifierWatcher service on the session bus and its host registrations). Nothing
// is polled: each of those events asks again.
class TrayHostWatcher : public QObject {
    Q_OBJECT

public:
    // probe answers whether a tray is there now; by default QSystemTrayIcon's answer, which is
    // what decides whether our icon shows.
    explicit TrayHostWatcher(std::function<bool()> probe = {}, QObject* parent = nullptr);

    bool available() const { return available_; }

public slots:
    // Asks the probe again; announces a change.
    void recheck();

signals:
    void availabilityChanged(bool available);

private:
    void watchXEmbedTray();
    void watchStatusNotifierHosts();

    std::function<bool()> probe_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    bool available_ = false;
};
