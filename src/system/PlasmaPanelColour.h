#pragma once

#include <QColor>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// The colours Plasma draws its panels and their menus in, from its settings: for the panel, the desktop
// theme's own colours (plasmarc's [Theme] name → plasma/desktoptheme/<name>/colors), else the colour scheme's
// (kdeglobals; Breeze, the default theme, has no colours of its own), each file's
// [Colors:Window] BackgroundNormal. Plasma announces neither a theme change nor a scheme change
// in a form that says both (its own libraries watch the files), so the files and their folder are
// watched: a change is read once the burst of file events settles, and nothing runs meanwhile.
class PlasmaPanelColour : public QObject {
    Q_OBJECT

public:
    explicit PlasmaPanelColour(QObject* parent = nullptr);

    // Invalid when the settings name none.
    QColor colour() const { return colour_; }
    // The colour Plasma draws the tray's menus in: the colour scheme's (a desktop theme colours
    // the panel only). Invalid when the settings name none.
    QColor menuColour() const { return menuColour_; }

signals:
    void changed();

private:
    void reread();
    void watch();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QColor menuColour_; // read first: the panel's falls back on it
    QColor colour_;
};
