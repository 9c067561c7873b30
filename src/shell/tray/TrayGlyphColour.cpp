/*
 * Picks a light or dark glyph for the tray icon from what is known of the panel behind it.
 * choose() prefers a colour the tray announced, then the panel's shade, then the desktop's colour
 * scheme, and last the application's own palette. The shade is measured from the screen or worked
 * out by knownPanel() from the desktop's settings. DesktopAppearance reports new readings, and the
 * handlers keep copies of some of them and emit changed() for listeners to ask again.
 */
#include "TrayGlyphColour.h"

#include "Contrast.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>

TrayGlyphColour::TrayGlyphColour(QObject* parent)
    : QObject(parent)
    , announced_(announcedForeground(desktop_.trayColours())) {
    connect(&desktop_, &DesktopAppearance::plasmaColoursChanged, this, &TrayGlyphColour::changed);
    connect(&desktop_, &DesktopAppearance::colourSchemeChanged, this, &TrayGlyphColour::changed);
    connect(&desktop_, &DesktopAppearance::xfceSettingRead, this, &TrayGlyphColour::onXfceSettingRead);
    connect(&desktop_, &DesktopAppearance::trayColoursRead, this, &TrayGlyphColour::onTrayColoursRead);
    // The palette change arrives as an event to the application object, so it is caught by a
    // filter there, if that object exists yet.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

QColor TrayGlyphColour::forXEmbedTray() const {
    // A measured colour outranks what the settings suggest; an invalid one means that nothing was
    // measured.
    const Panel measured = measuredPanel_.isValid() ? shadeOf(measuredPanel_) : panel();
    return choose(announced_, measured, desktop_.colourScheme(), QGuiApplication::palette());
}

QList<QColor> TrayGlyphColour::hostMenuBackgrounds() const {
    return hostMenuBackgrounds(desktop_.desktops(), panel(), desktop_.plasmaMenu());
}

QList<QColor> TrayGlyphColour::hostMenuBackgrounds(const QStringList& desktops, Panel panel,
                                                   const QColor& plasmaMenu) {
    // The order matters when a session names several desktops: GNOME is tested first, then Xfce,
    // and the Plasma colour serves what is left. An empty list means the background is not known.
    if (desktops.contains(QStringLiteral("GNOME"))) {
        // Dark in either scheme; "Other Networks" opens as a section of the menu, on a lighter grey.
        return {QColor(0x30, 0x30, 0x30), QColor(0x42, 0x42, 0x42)};
    }
    if (desktops.contains(QStringLiteral("XFCE"))) {
        // xfce4-panel draws its menus as its panel: dark in its dark mode or a dark GTK theme.
        switch (panel) {
        case Panel::dark:
            return {QColor(0x2f, 0x2f, 0x2f)};
        case Panel::light:
            return {QColor(0xff, 0xff, 0xff)};
        case Panel::unknown:
            break;
        }
        return {};
    }
    // Plasma draws them in its colour scheme's colours, which it takes up at once when they change
    // (the app's own palette keeps those it started with).
    return plasmaMenu.isValid() ? QList<QColor>{plasmaMenu} : QList<QColor>{};
}

void TrayGlyphColour::setMeasuredPanel(const QColor& panel) {
    // Passing an invalid colour takes the measurement back, and the shade is worked out from the
    // settings again.
    if (panel != measuredPanel_) {
        measuredPanel_ = panel;
        emit changed();
    }
}

QColor TrayGlyphColour::commonestColour(const QImage& image,
                                        const std::function<bool(const QColor&)>& counted) {
    // RGB32 makes every pixel opaque, so colours that differ only in alpha are counted as one.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb commonest = 0;
    int most = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // An empty function lets every pixel count.
            if (counted && !counted(QColor(line[x]))) {
                continue;
            }
            const int count = ++counts[line[x]];
            // The lead is kept while counting, so no second pass is needed. In a tie the colour
            // that got to the top count first wins: for A, B, B, A the result is B, as A's second
            // pixel only equals its 2.
            if (count > most) {
                most = count;
                commonest = line[x];
            }
        }
    }
    return most > 0 ? QColor(commonest) : QColor();
}

QColor TrayGlyphColour::forDesktop() const {
    // Passes no announced colour, and leaves the measured panel out too.
    return choose(std::nullopt, panel(), desktop_.colourScheme(), QGuiApplication::palette());
}

TrayGlyphColour::Panel TrayGlyphColour::panel() const {
    return knownPanel(desktop_.desktops(), desktop_.plasmaPanel(), xfceDarkMode_, gtkTheme_);
}

TrayGlyphColour::Panel TrayGlyphColour::knownPanel(const QStringList& desktops, const QColor& plasmaPanel,
                                                   std::optional<bool> xfceDarkMode,
                                                   const QString& gtkTheme) {
    if (desktops.contains(QStringLiteral("GNOME"))) {
        return Panel::dark; // the top bar is dark in either scheme
    }
    // Before Plasma's colours: an Xfce session that reads KDE's colours too (both named) runs
    // xfce4-panel.
    if (desktops.contains(QStringLiteral("XFCE")) && xfceDarkMode) {
        // Else the panel takes its colours from the GTK theme: its dark variants are named so.
        return *xfceDarkMode || gtkTheme.contains(QLatin1String("dark"), Qt::CaseInsensitive) ? Panel::dark
                                                                                              : Panel::light;
    }
    // Also reached by an Xfce session whose dark mode setting has not been read; without KDE among
    // the names it ends as unknown.
    if (desktops.contains(QStringLiteral("KDE")) && plasmaPanel.isValid()) {
        return shadeOf(plasmaPanel);
    }
    return Panel::unknown;
}

QColor TrayGlyphColour::choose(const std::optional<QColor>& announced, Panel panel, Scheme scheme,
                               const QPalette& palette) {
    if (announced && announced->isValid()) {
        return *announced;
    }
    // The desktop's stated preference decides first; without one, the application's window colour
    // stands in for the panel.
    if (panel == Panel::unknown) {
        panel = scheme == Scheme::preferDark    ? Panel::dark
                : scheme == Scheme::preferLight ? Panel::light
                                                : shadeOf(palette.color(QPalette::Active, QPalette::Window));
    }
    return panel == Panel::dark ? lightGlyph : darkGlyph;
}

TrayGlyphColour::Panel TrayGlyphColour::shadeOf(const QColor& background) {
    // Compares which glyph stands out more on the background. Equal contrast counts as a light
    // panel, which gets the dark glyph.
    return Contrast::ratio(lightGlyph, background) > Contrast::ratio(darkGlyph, background) ? Panel::dark
                                                                                            : Panel::light;
}

std::optional<QColor> TrayGlyphColour::announcedForeground(const QList<quint32>& property) {
    // The size is tested first because the range check reads three entries. Each is a 16-bit
    // channel: 65535, 0, 0 gives opaque red, while 65536 is rejected, since the cast below would
    // turn it into 0. Entries after the third are ignored.
    if (property.size() < 3 ||
        std::any_of(property.cbegin(), property.cbegin() + 3, [](quint32 v) { return v > 0xffff; })) {
        return std::nullopt;
    }
    return QColor::fromRgba64(quint16(property.at(0)), quint16(property.at(1)), quint16(property.at(2)));
}

void TrayGlyphColour::onXfceSettingRead() {
    // The shade is compared, not the settings: with dark mode on, a new GTK theme leaves the panel
    // dark and nothing is emitted.
    const Panel before = panel();
    xfceDarkMode_ = desktop_.xfcePanelDarkMode();
    gtkTheme_ = desktop_.gtkTheme();
    if (panel() != before) {
        emit changed();
    }
}

void TrayGlyphColour::onTrayColoursRead() {
    const std::optional<QColor> announced = announcedForeground(desktop_.trayColours());
    // Losing the announced colour is a change as well: the optional becomes empty and choose()
    // falls back to the panel's shade.
    if (announced != announced_) {
        announced_ = announced;
        emit changed();
    }
}

bool TrayGlyphColour::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of the other objects too, so the target
    // is checked as well as the type.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit changed();
    }
    // The event is only observed here and goes on to its receiver.
    return QObject::eventFilter(watched, event);
}
