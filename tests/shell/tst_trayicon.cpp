// The tray icon's frame player, its state dots, where the icon engine paints them, and the glyph's
// colour on light and dark panels.

#include "AnimatedIconPlayer.h"
#include "StatusDots.h"
#include "SymbolContrast.h"
#include "TrayGlyphColour.h"
#include "TrayIconEngine.h"

#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstdlib>

// Drives the tray classes with every input held by the test: frames and dots arrive in recording
// callbacks, the clock can be a lambda, and icons are rendered to images whose pixels are read
// back. A slot ending in _data fills a table, and the slot of the same name without that ending
// runs once for each row; the registrations here let optional colours and the glyph enums travel
// through those tables. The slots share only the list of shown frames, which is emptied before
// each run, so they depend on no order among themselves.
Q_DECLARE_METATYPE(std::optional<QColor>)
Q_DECLARE_METATYPE(TrayGlyphColour::Scheme)
Q_DECLARE_METATYPE(TrayGlyphColour::Panel)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {
// Sets the Window role alone; the other roles keep what a default palette gives, so a table row
// controls the window background and nothing else.
QPalette paletteOn(const QColor& window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Seconds from a fixed noon in UTC, so no run depends on the real clock or time zone. Negative
// offsets lie before it: at(-3) is 11:59:57.
QDateTime at(int seconds) {
    return QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC).addSecs(seconds);
}

// A crossed-out glyph drawn at the side, with the band along its slash (the box's diagonal, its
// anti-aliased edge included) cleared: what is left is the glyph's body.
QImage bodyWithoutTheSlash(const QString& name, int side, const QColor& glyph) {
    // QIcon takes ownership of the engine, so nothing here deletes it. The conversion to ARGB32
    // gives a format with an alpha channel, which the clearing below needs.
    QImage image = QIcon(new TrayIconEngine(name, {}, glyph))
                       .pixmap(side, side)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
    // At 24 px this is 1.5 + 1.5 = 3, at 16 px 1 + 1.5 = 2.5. As x - y is whole, pixels up to 3
    // columns off the diagonal go at 24 px and up to 2 at 16 px.
    const double band = side / 24.0 * 1.5 + 1.5; // the slash's half width times the square root of 2
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The difference of x and y is the distance to the diagonal measured along a row,
            // which is the square root of 2 times the perpendicular one; hence that factor in the
            // band.
            if (std::abs(x - y) <= band) {
                image.setPixelColor(x, y, Qt::transparent);
            }
        }
    }
    return image;
}
} // namespace

class TestTrayIcon : public QObject {
    Q_OBJECT

    QStringList shown;

    // Steps the player by hand. The event loop does not run between these calls, so no timer can
    // slip an extra frame in and the sequences below are exact.
    void tick(AnimatedIconPlayer& player, int times) {
        for (int i = 0; i < times; ++i) {
            player.tick();
        }
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so frames from
    // one run cannot leak into the next.
    void init() { shown.clear(); }

    void framesPlayForwardsAndBack() {
        AnimatedIconPlayer player([this](const QString& frame) { shown << frame; });
        player.start({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QVERIFY(player.isRunning());
        QVERIFY(shown.isEmpty()); // the first frame comes with the first tick
        // Neither end is shown twice when the direction turns: A B C, then B A, then B C. Three
        // frames thus repeat every four ticks, and seven ticks reach C for the second time.
        tick(player, 7);
        QCOMPARE(shown.join(QString()), QStringLiteral("ABCBABC"));

        shown.clear();
        // Without reversing, the player wraps from the last frame to the first. The earlier run
        // stopped at C on its way back, so an A as the first frame also shows that starting again
        // resets the position and direction.
        player.shouldReverse = false;
        player.start({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        tick(player, 5);
        QCOMPARE(shown.join(QString()), QStringLiteral("ABCAB"));
    }

    void aNewAnimationRestartsAndAStillOneStops() {
        AnimatedIconPlayer player([this](const QString& frame) { shown << frame; });
        player.start({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        tick(player, 2);
        // Two ticks have shown A and B. The new list replaces the old one in mid-course, so C
        // never appears and the next tick gives X, the new list's first frame, not one at the old
        // position.
        player.start({QStringLiteral("X"), QStringLiteral("Y")});
        tick(player, 3);
        QCOMPARE(shown.join(QString()), QStringLiteral("ABXYX"));
        player.stop();
        QVERIFY(!player.isRunning());
    }

    void fewerThanTwoFramesShowStill() {
        AnimatedIconPlayer player([this](const QString& frame) { shown << frame; });
        // A single frame is delivered by start itself, without waiting for a tick, since no tick
        // will follow: the player does not count as running afterwards.
        player.start({QStringLiteral("only")});
        QCOMPARE(shown, QStringList{QStringLiteral("only")});
        QVERIFY(!player.isRunning());
        tick(player, 3); // reads nothing past the end
        player.start({});
        // The count still being 1 covers two cases at once: ticks on a stopped player show
        // nothing, and starting with an empty list neither calls the callback nor clears what was
        // shown.
        QCOMPARE(shown.size(), 1);
        QVERIFY(!player.isRunning());
    }

    void theTimerDrivesTheTicks() {
        AnimatedIconPlayer player([this](const QString& frame) { shown << frame; },
                                  std::chrono::milliseconds(1));
        player.start({QStringLiteral("A"), QStringLiteral("B")});
        // Runs the event loop until the condition holds or the macro's timeout passes. More than
        // three frames may have come by then, so only the first three are compared below.
        QTRY_VERIFY(shown.size() >= 3);
        QCOMPARE(shown.mid(0, 3),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}));
    }

    void dots() {
        StatusDotTracker::Input input;
        input.signedIn = true;
        QDateTime now = at(0);
        QList<StatusDots> shownDots;
        // The tracker reads the input and the clock through lambdas that capture by reference, so
        // assigning to the variables between calls is how the test changes state and moves time.
        // The 5000 ms is the span for which a block counts as fresh.
        StatusDotTracker tracker([&] { return input; }, [&](const StatusDots& dots) { shownDots << dots; },
                                 std::chrono::milliseconds(5000), [&] { return now; });
        // Valid only once the tracker has reported at least once, because last() on an empty list
        // is not allowed; each use below follows an update.
        const auto last = [&] { return shownDots.last(); };

        // A block 3 s ago flashes the red dot until the re-check.
        input.newestBlocked = BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.9"), at(-3)};
        input.haverelState = HaverelState::connecting;
        tracker.update();
        QCOMPARE(last(), (StatusDots{HaverelState::connecting, true}));
        QVERIFY(tracker.recheckPending());
        // The block is now 4 s old, still within the 5 s. At the re-check below the clock reads 5,
        // making it 8 s old, so the red dot goes while the connection's dot stays.
        now = at(1);
        tracker.update(); // a rebuild in between keeps it
        QVERIFY(last().blocked);
        now = at(5);
        tracker.recheck();
        QCOMPARE(last(), (StatusDots{HaverelState::connecting, false}));
        QVERIFY(!tracker.recheckPending());

        // A block dated ahead of this computer's clock flashes once only.
        input.newestBlocked = BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.10"), at(3600)};
        // The clock stands at 5, so this block's age is -3595 s and would stay under the limit for
        // an hour. Age alone therefore cannot end the flash: the re-check must end it, and a later
        // update with the same block must not start it again.
        tracker.update();
        QVERIFY(last().blocked);
        tracker.recheck();
        QVERIFY(!last().blocked);
        tracker.update();
        QVERIFY(!last().blocked);
        QVERIFY(!tracker.recheckPending());

        // Six seconds old: no dot.
        input.newestBlocked = BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.11"), at(-6)};
        // The clock still reads 5, which puts this block 11 s in the past, beyond the 5 s span.
        tracker.update();
        QVERIFY(!last().blocked);

        // Signed out while a re-check is pending: no dots, and the pending re-check is dropped.
        input.newestBlocked = BlockedIP{QStringLiteral("US"), QStringLiteral("203.0.113.12"), now};
        tracker.update();
        QVERIFY(tracker.recheckPending());
        input.signedIn = false;
        // The input still says connecting and still holds a fresh block, so the empty result shows
        // that signing out overrides both dots, not just the red one.
        tracker.update();
        QCOMPARE(last(), StatusDots{});
        QVERIFY(!tracker.recheckPending());
    }

    void haverelDot_data() {
        // The state travels as an int, since HaverelState is not among the types registered above,
        // and is cast back in the test.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("shown");
        QTest::newRow("connected") << int(HaverelState::connected) << true;
        QTest::newRow("connecting") << int(HaverelState::connecting) << true;
        QTest::newRow("failed") << int(HaverelState::failed) << true;
        QTest::newRow("disconnected") << int(HaverelState::disconnected) << true;
        QTest::newRow("disabled") << int(HaverelState::disabled) << false;
        QTest::newRow("unknown") << int(HaverelState::unknown) << false;
    }
    void haverelDot() {
        QFETCH(int, state);
        QFETCH(bool, shown);
        // Signed in and with no block, so the state alone decides. The tracker's default clock can
        // be used because there is no age to work out.
        StatusDotTracker::Input input{true, std::nullopt, HaverelState(state)};
        StatusDots dots;
        StatusDotTracker tracker([&] { return input; }, [&](const StatusDots& d) { dots = d; });
        tracker.update();
        QCOMPARE(dots.haverel.has_value(), shown);
    }

    void enginePaintsTheDotsWhereTheyBelong() {
        const QRectF box(0, 0, 25, 25);
        // At 80 % of the width, pulled in so that the whole dot stays inside the icon.
        QCOMPARE(TrayIconEngine::haverelDotRect(box), QRectF(19, 25 - 25 * 0.53 - 6, 6, 6));
        // For a box of 25, 80 % is 20, and a dot 6 wide would end at 26, so its left edge moves to
        // 19. The tops come to 5.75 and 11.5.
        QCOMPARE(TrayIconEngine::blockedDotRect(box), QRectF(19, 25 - 25 * 0.3 - 6, 6, 6));
        // The blocked-address dot is the lower one.
        QVERIFY(TrayIconEngine::blockedDotRect(box).top() > TrayIconEngine::haverelDotRect(box).bottom() - 1);

        const QIcon icon(
            new TrayIconEngine(QStringLiteral("tray"), StatusDots{HaverelState::connected, true}));
        for (const int side : {22, 25, 48}) {
            const QImage image = icon.pixmap(side, side).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            const QRectF square(0, 0, side, side);
            // The centre is sampled because edge pixels are blended with what lies beneath, while
            // the middle holds the plain fill that can be compared exactly.
            QCOMPARE(image.pixelColor(TrayIconEngine::haverelDotRect(square).center().toPoint()),
                     TrayIconEngine::dotColour(HaverelState::connected));
            // The blocked-address dot has no colour of its own: it is painted in the one used for
            // the failed state.
            QCOMPARE(image.pixelColor(TrayIconEngine::blockedDotRect(square).center().toPoint()),
                     TrayIconEngine::dotColour(HaverelState::failed));
        }
        // Without dots nothing is drawn there.
        const QImage plain =
            QIcon(new TrayIconEngine(QStringLiteral("WifiNotConnected"), {})).pixmap(25, 25).toImage();
        QVERIFY(plain.pixelColor(TrayIconEngine::haverelDotRect(box).center().toPoint()) !=
                TrayIconEngine::dotColour(HaverelState::connected));
    }

    // The glyph and each dot read on the panel (symbols 3:1) whichever source tells the glyph's
    // colour; the dots keep theirs inside.
    void glyphAndDotsReadOnThePanel_data() {
        using Scheme = TrayGlyphColour::Scheme;
        using Panel = TrayGlyphColour::Panel;
        // The panel is the colour the icon is judged against and is not given to the chooser. The
        // other columns are the hints it gets, which may contradict one another.
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<std::optional<QColor>>("announced");
        QTest::addColumn<Panel>("known");
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<QColor>("desktopWindow");
        const QColor dark(0x2b, 0x2b, 0x2b);
        const QColor black(0, 0, 0);
        const QColor light(0xef, 0xef, 0xef);
        const QColor trayerPlain(220, 218, 213);
        const std::optional<QColor> none;
        // The rows fix which hint wins: an announced colour beats the known panel, that beats the
        // colour scheme, and the scheme beats the palette. Here the dark preference must win over
        // a light window, or the glyph would be dark on dark.
        QTest::newRow("dark panel, dark preference")
            << dark << none << Panel::unknown << Scheme::preferDark << light;
        QTest::newRow("black panel, dark palette")
            << black << none << Panel::unknown << Scheme::noPreference << dark;
        QTest::newRow("light panel, light preference")
            << light << none << Panel::unknown << Scheme::preferLight << dark;
        QTest::newRow("light panel, light palette")
            << light << none << Panel::unknown << Scheme::noPreference << light;
        QTest::newRow("trayer's plain panel, light palette")
            << trayerPlain << none << Panel::unknown << Scheme::noPreference << light;
        QTest::newRow("dark tray announcing white")
            << dark << std::optional(QColor(Qt::white)) << Panel::unknown << Scheme::preferLight << light;
        // All three other hints say dark, which would give a light glyph on this light panel; only
        // obeying the announced black keeps it readable.
        QTest::newRow("light tray announcing black")
            << light << std::optional(QColor(Qt::black)) << Panel::dark << Scheme::preferDark << dark;
        QTest::newRow("GNOME's bar, no preference, light palette")
            << black << none << Panel::dark << Scheme::noPreference << light;
        // The known dark panel must win here, because both the scheme and the window colour point
        // to a light one.
        QTest::newRow("Plasma's dark panel under light windows")
            << QColor(42, 46, 50) << none << Panel::dark << Scheme::preferLight << light;
        QTest::newRow("xfce4-panel's dark mode, light palette")
            << QColor(53, 53, 53) << none << Panel::dark << Scheme::noPreference << light;
        QTest::newRow("xfce4-panel's light panel, dark palette")
            << QColor(246, 245, 244) << none << Panel::light << Scheme::noPreference << dark;
        QTest::newRow("trayer tinted, measured behind the icon")
            << QColor(41, 45, 49) << none << Panel::dark << Scheme::noPreference << light;
    }

    void glyphAndDotsReadOnThePanel() {
        QFETCH(QColor, panel);
        QFETCH(std::optional<QColor>, announced);
        QFETCH(TrayGlyphColour::Panel, known);
        QFETCH(TrayGlyphColour::Scheme, scheme);
        QFETCH(QColor, desktopWindow);
        const QColor glyph = TrayGlyphColour::choose(announced, known, scheme, paletteOn(desktopWindow));
        const QRectF box(0, 0, 24, 24);
        const auto region = [](const QImage& image, const QRectF& rect) {
            // The rectangle is widened to whole pixels, so a dot lying on fractions of a pixel is
            // copied with its edges.
            return image.copy(rect.toAlignedRect());
        };
        for (const QString& name : {QStringLiteral("tray"), QStringLiteral("DeviceNotConnected"),
                                    QStringLiteral("WifiBarsExcellentStrength")}) {
            const QIcon icon(new TrayIconEngine(name, StatusDots{HaverelState::connected, false}, glyph));
            const QImage image = icon.pixmap(24, 24).toImage();
            QImage withoutDot = image;
            QPainter eraser(&withoutDot);
            // Painting transparent in the default mode would change nothing; Clear really empties
            // the pixels. The dot goes with a pixel's margin around it, so that the contrast
            // measured next is the glyph's and cannot be supplied by the dot.
            eraser.setCompositionMode(QPainter::CompositionMode_Clear);
            eraser.fillRect(TrayIconEngine::haverelDotRect(box).adjusted(-1, -1, 1, 1), Qt::transparent);
            eraser.end();
            QVERIFY2(symbolContrast(withoutDot, panel) >= Contrast::kSymbol, qPrintable(name));
            QCOMPARE(image.pixelColor(TrayIconEngine::haverelDotRect(box).center().toPoint()),
                     TrayIconEngine::dotColour(HaverelState::connected));
        }
        // A crossed-out glyph reads by its body too, not by its slash alone, at the sizes hosts ask
        // for (GNOME's bar 16, xfce4-panel 22).
        for (const QString& name :
             {QStringLiteral("DeviceNotConnected"), QStringLiteral("WifiNotConnected")}) {
            for (const int side : {16, 22, 24}) {
                const double body = symbolContrast(bodyWithoutTheSlash(name, side, glyph), panel);
                QVERIFY2(body >= Contrast::kSymbol,
                         qPrintable(QStringLiteral("%1 at %2 px: %3:1").arg(name).arg(side).arg(body)));
            }
        }
        // The tracker gives no dot for the disabled state, but here the engine is handed it
        // directly, so that state's colour is held to the same contrast.
        for (const HaverelState state : {HaverelState::connected, HaverelState::connecting,
                                         HaverelState::failed, HaverelState::disabled}) {
            const QIcon icon(new TrayIconEngine(QStringLiteral("tray"), StatusDots{state, true}, glyph));
            const QImage image = icon.pixmap(24, 24).toImage();
            QVERIFY2(symbolContrast(region(image, TrayIconEngine::haverelDotRect(box)), panel) >=
                         Contrast::kSymbol,
                     qPrintable(TrayIconEngine::dotColour(state).name()));
            QVERIFY(symbolContrast(region(image, TrayIconEngine::blockedDotRect(box)), panel) >=
                    Contrast::kSymbol);
        }
    }

    // The panel behind an XEmbed icon is the commonest colour where the icon is drawn.
    void panelBehindTheIcon() {
        QImage behind(22, 22, QImage::Format_RGB32);
        behind.fill(QColor(0x2a, 0x2e, 0x32));
        QPainter glyph(&behind);
        // Of the 484 pixels, this black bar takes 84 and the green square 25 without overlapping
        // it, which leaves 375 for the panel, a clear majority.
        glyph.fillRect(4, 4, 14, 6, Qt::black);
        glyph.fillRect(16, 12, 5, 5, QColor(0x34, 0xc7, 0x59));
        glyph.end();
        QCOMPARE(TrayGlyphColour::commonestColour(behind), QColor(0x2a, 0x2e, 0x32));
        QVERIFY(!TrayGlyphColour::commonestColour(QImage()).isValid());
        // Of the pixels counted only: the panel left out, the glyph's black.
        const auto coloured = [](const QColor& pixel) { return pixel != QColor(0x2a, 0x2e, 0x32); };
        QCOMPARE(TrayGlyphColour::commonestColour(behind, coloured), QColor(Qt::black));
        // When the filter accepts no pixel the result is an invalid colour, as for a null image,
        // so callers can tell that nothing was found.
        QVERIFY(!TrayGlyphColour::commonestColour(behind, [](const QColor&) { return false; }).isValid());
    }

    // The backgrounds a host draws its menu on whatever the palette: GNOME Shell's two greys,
    // xfce4-panel's as its panel, Plasma's menu colour; none where unknown.
    void hostMenuBackgrounds_data() {
        using Panel = TrayGlyphColour::Panel;
        QTest::addColumn<QString>("desktops");
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QColor>("plasmaMenu");
        QTest::addColumn<QList<QColor>>("backgrounds");
        const QColor breezeDark(42, 46, 50);
        const QList<QColor> gnome{QColor(0x30, 0x30, 0x30), QColor(0x42, 0x42, 0x42)};
        // The light panel and the menu colour are passed on purpose: both must be ignored on this
        // desktop, whose two greys are fixed.
        QTest::newRow("GNOME") << "ubuntu:GNOME" << Panel::light << breezeDark << gnome;
        QTest::newRow("Xfce, dark") << "XFCE" << Panel::dark << QColor() << QList{QColor(0x2f, 0x2f, 0x2f)};
        QTest::newRow("Xfce, light") << "XFCE" << Panel::light << QColor() << QList{QColor(Qt::white)};
        // With both names listed, XFCE decides: its unknown panel gives an empty list although a
        // usable Plasma colour is at hand.
        QTest::newRow("Xfce, unknown") << "KDE:XFCE" << Panel::unknown << breezeDark << QList<QColor>{};
        QTest::newRow("Plasma") << "KDE" << Panel::dark << breezeDark << QList{breezeDark};
        QTest::newRow("Plasma, no colours") << "KDE" << Panel::unknown << QColor() << QList<QColor>{};
    }

    void hostMenuBackgrounds() {
        QFETCH(QString, desktops);
        QFETCH(TrayGlyphColour::Panel, panel);
        QFETCH(QColor, plasmaMenu);
        QFETCH(QList<QColor>, backgrounds);
        const QStringList names = desktops.split(u':', Qt::SkipEmptyParts);
        QCOMPARE(TrayGlyphColour::hostMenuBackgrounds(names, panel, plasmaMenu), backgrounds);
    }

    void panelsDesktopsAreKnownToDraw_data() {
        using Panel = TrayGlyphColour::Panel;
        QTest::addColumn<QString>("desktops");
        QTest::addColumn<QColor>("plasmaPanel");
        // Three states matter: true means dark, false leaves the decision to the theme name, and
        // no value means the setting has not been read.
        QTest::addColumn<std::optional<bool>>("xfceDarkMode");
        QTest::addColumn<QString>("gtkTheme");
        QTest::addColumn<Panel>("panel");
        const std::optional<bool> unread;
        const QString none;
        const QColor unknown;
        const QColor breezeDark(42, 46, 50);
        QTest::newRow("GNOME") << "GNOME" << unknown << unread << none << Panel::dark;
        QTest::newRow("Ubuntu's GNOME") << "ubuntu:GNOME" << unknown << unread << none << Panel::dark;
        QTest::newRow("Plasma, no colours") << "KDE" << unknown << unread << none << Panel::unknown;
        QTest::newRow("Plasma, dark panel") << "KDE" << breezeDark << unread << none << Panel::dark;
        QTest::newRow("Plasma, light panel")
            << "KDE" << QColor(239, 240, 241) << unread << none << Panel::light;
        QTest::newRow("Xfce, dark panel")
            << "XFCE" << unknown << std::optional(true) << "Greybird" << Panel::dark;
        QTest::newRow("Xfce, light theme")
            << "XFCE" << unknown << std::optional(false) << "Greybird" << Panel::light;
        QTest::newRow("Xfce, dark theme")
            << "XFCE" << unknown << std::optional(false) << "Adwaita-dark" << Panel::dark;
        // The theme name alone would suggest dark, but it is not consulted until the dark mode
        // setting has been read.
        QTest::newRow("Xfce, not read yet")
            << "XFCE" << unknown << unread << "Adwaita-dark" << Panel::unknown;
        // The Plasma colour is dark and KDE comes first in the list, yet the answer is light,
        // because XFCE's own settings take precedence.
        QTest::newRow("Xfce with KDE's dark colours, light panel")
            << "KDE:XFCE" << breezeDark << std::optional(false) << "Greybird" << Panel::light;
        // Plasma's colour and the dark mode setting count only on the desktops they belong to, so
        // here both are ignored.
        QTest::newRow("Plasma's colours elsewhere")
            << "LXQt" << breezeDark << std::optional(true) << none << Panel::unknown;
        QTest::newRow("none") << "" << unknown << unread << none << Panel::unknown;
    }

    void panelsDesktopsAreKnownToDraw() {
        QFETCH(QString, desktops);
        QFETCH(QColor, plasmaPanel);
        QFETCH(std::optional<bool>, xfceDarkMode);
        QFETCH(QString, gtkTheme);
        QFETCH(TrayGlyphColour::Panel, panel);
        // The desktops column is a colon-separated list, so "KDE:XFCE" reaches the function as two
        // names.
        QCOMPARE(TrayGlyphColour::knownPanel(desktops.split(u':', Qt::SkipEmptyParts), plasmaPanel,
                                             xfceDarkMode, gtkTheme),
                 panel);
    }

    void announcedTrayColours_data() {
        QTest::addColumn<QList<quint32>>("property");
        QTest::addColumn<std::optional<QColor>>("foreground");
        // Only the first three values, red, green and blue at 16 bits each, form the expected
        // colour; the nine after them are not part of it.
        QList<quint32> twelve(12, 0);
        twelve[0] = 0xffff;
        twelve[1] = 0x8080;
        QTest::newRow("the normal colour of twelve")
            << twelve << std::optional(QColor::fromRgba64(0xffff, 0x8080, 0));
        QTest::newRow("none") << QList<quint32>{} << std::optional<QColor>();
        QTest::newRow("too short") << QList<quint32>{1, 2} << std::optional<QColor>();
        // 0x10000 is one more than a 16-bit channel holds. The whole property is refused, since
        // cutting the value down would turn it into 0 and yield a false black.
        QTest::newRow("beyond 16 bits") << QList<quint32>{0x10000, 0, 0} << std::optional<QColor>();
    }

    void announcedTrayColours() {
        QFETCH(QList<quint32>, property);
        QFETCH(std::optional<QColor>, foreground);
        QCOMPARE(TrayGlyphColour::announcedForeground(property), foreground);
    }
};

// The tests render pixmaps, which need a QGuiApplication; a core application would not do.
ORBEL_TEST_MAIN_WITH(QGuiApplication, TestTrayIcon)
#include "tst_trayicon.moc"
