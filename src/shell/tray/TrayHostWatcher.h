#pragma once

#include <QObject>

#include <functional>
#include <memory>

class StatusBar;

// Whether the desktop has a tray that shows our icon, followed as it changes: each new or vanished
// XEmbed tray manager of the X screen asks the probe again, and so does recheck(), which the
// StatusNotifierItem's news of its host calls (see StatusBar::trayChanged). Nothing is polled.
class TrayHostWatcher : public QObject {
    Q_OBJECT

public:
    // probe answers whether a tray shows the icon now (StatusBar::trayShown() in the app).
    explicit TrayHostWatcher(std::function<bool()> probe, QObject* parent = nullptr);

    // Follows whether a tray shows this status bar's icon (StatusBar::trayShown()).
    static std::unique_ptr<TrayHostWatcher> following(StatusBar& statusBar);

    bool available() const { return available_; }

public slots:
    // Asks the probe again; announces a change.
    void recheck();

signals:
    void availabilityChanged(bool available);

private:
    std::function<bool()> probe_;
    bool available_ = false;
};
