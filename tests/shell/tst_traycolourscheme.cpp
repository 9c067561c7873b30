// The tray glyph follows the desktop's colour scheme as the settings portal tells it, at start and
// as it changes while the app runs, except on an XEmbed tray whose panel was measured; on Plasma,
// the panel's colours as its settings files give them. Runs on a private session bus where this
// test is the portal, in a private home.

#include "TrayGlyphColour.h"

#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

namespace {
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");
} // namespace

// The settings portal on a connection of its own: answers Read with its scheme and announces changes.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortal(uint scheme)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal")))
        , scheme_(scheme) {}
    ~FakePortal() override { QDBusConnection::disconnectFromBus(QStringLiteral("portal")); }
    bool start() {
        return bus_.registerObject(portalPath, this, QDBusConnection::ExportScriptableSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    void announce(const QString& group, const QString& key, uint value) {
        if (key == colorScheme) {
            scheme_ = value;
        }
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settings, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus_.send(signal);
    }

public slots:
    Q_SCRIPTABLE QDBusVariant Read(const QString&, const QString&) {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
    }

private:
    QDBusConnection bus_;
    uint scheme_;
};

class TestTrayColourScheme : public QObject {
    Q_OBJECT

private slots:
    void followsTheSchemeAtStartAndAsItChanges() {
        // The palette is light: only the portal makes the glyph light.
        FakePortal portal(1);
        QVERIFY(portal.start());
        TrayGlyphColour colour;
        QTRY_COMPARE(colour.forDesktop(), TrayGlyphColour::lightGlyph);

        portal.announce(appearance, colorScheme, 2);
        QTRY_COMPARE(colour.forDesktop(), TrayGlyphColour::darkGlyph);
        portal.announce(appearance, colorScheme, 1);
        QTRY_COMPARE(colour.forDesktop(), TrayGlyphColour::lightGlyph);

        // Other settings change nothing.
        QSignalSpy changed(&colour, &TrayGlyphColour::changed);
        portal.announce(appearance, QStringLiteral("accent-color"), 2);
        portal.announce(QStringLiteral("org.gnome.desktop.interface"), colorScheme, 2);
        QTest::qWait(200);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(colour.forDesktop(), TrayGlyphColour::lightGlyph);

        // On an XEmbed tray the panel measured behind the icon decides, whatever the scheme.
        colour.setMeasuredPanel(QColor(220, 218, 213));
        QCOMPARE(colour.forXEmbedTray(), TrayGlyphColour::darkGlyph);
        portal.announce(appearance, colorScheme, 2);
        QTRY_COMPARE(colour.forDesktop(), TrayGlyphColour::darkGlyph);
        colour.setMeasuredPanel(QColor(0x2a, 0x2e, 0x32));
        QCOMPARE(colour.forXEmbedTray(), TrayGlyphColour::lightGlyph);
    }

    // On Plasma the panel is drawn in the desktop theme's colours, or the colour scheme's where the
    // theme has none; the glyph follows either file as it is saved anew, made or edited in place.
    void followsPlasmasThemeAndSchemeAsTheyChange() {
        const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        const auto restore = qScopeGuard([&desktop] {
            desktop.isNull() ? qunsetenv("XDG_CURRENT_DESKTOP") : qputenv("XDG_CURRENT_DESKTOP", desktop);
        });
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString themes = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/plasma/desktoptheme/");
        const auto write = [](const QString& path, const QByteArray& text, bool anew) {
            QDir().mkpath(QFileInfo(path).path());
            if (anew) { // as KDE saves: a new file renamed over the old one
                QSaveFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(text);
                QVERIFY(file.commit());
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(text);
            }
        };
        const QByteArray light = "[Colors:Window]\nBackgroundNormal=239,240,241\n";
        write(config + QStringLiteral("/kdeglobals"), "[General]\nColorScheme=BreezeLight\n\n" + light, true);
        const QByteArray darkButtons = "[Colors:Button]\nBackgroundNormal=0,0,0\n\n";
        write(themes + QStringLiteral("light-panel/colors"), darkButtons + light, true);

        TrayGlyphColour colour;
        QCOMPARE(colour.forDesktop(), TrayGlyphColour::darkGlyph);
        QCOMPARE(colour.hostMenuBackgrounds(), QList<QColor>{QColor(239, 240, 241)});
        QSignalSpy changed(&colour, &TrayGlyphColour::changed);

        // The colour scheme turns dark: Breeze's panel (no plasmarc) follows it, and so do the
        // tray's menus.
        write(config + QStringLiteral("/kdeglobals"),
              "[Colors:Window]\nBackgroundAlternate=0,0,0\nBackgroundNormal[$e]=42,46,50\n", true);
        QTRY_COMPARE(colour.forDesktop(), TrayGlyphColour::lightGlyph);
        QCOMPARE(colour.hostMenuBackgrounds(), QList<QColor>{QColor(42, 46, 50)});
        // A theme with colours of its own decides the panel (plasmarc made), not the menus.
        write(config + QStringLiteral("/plasmarc"), "[Theme]\nname=light-panel\n", true);
        QTRY_COMPARE(colour.forDesktop(), TrayGlyphColour::darkGlyph);
        QCOMPARE(colour.hostMenuBackgrounds(), QList<QColor>{QColor(42, 46, 50)});
        // A theme without (Breeze), or a name that is a path, leaves it to the scheme (edited in place).
        for (const QByteArray& name :
             {QByteArray("default"), QByteArray("light-panel"), QByteArray("../desktoptheme/light-panel")}) {
            write(config + QStringLiteral("/plasmarc"), "[Theme]\nname=" + name + "\n", false);
            QTRY_COMPARE(colour.forDesktop(),
                         name == "light-panel" ? TrayGlyphColour::darkGlyph : TrayGlyphColour::lightGlyph);
        }
        QCOMPARE(changed.count(), 5);
        // Other files in the folder, or a scheme written again unchanged, change nothing.
        write(config + QStringLiteral("/kwinrc"), "[Windows]\n", true);
        write(config + QStringLiteral("/kdeglobals"), "[Colors:Window]\nBackgroundNormal=42,46,50\n", true);
        QTest::qWait(300);
        QCOMPARE(changed.count(), 5);
    }
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestTrayColourScheme)
#include "tst_traycolourscheme.moc"
