// The tray glyph follows the desktop's colour scheme as the settings portal tells it, at start and
// as it changes while the app runs, except on an XEmbed tray whose panel was measured. Runs on a
// private session bus where this test is the portal.

#include "TrayGlyphColour.h"

#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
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
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settings, QStringLiteral("SettingChanged"));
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
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestTrayColourScheme)
#include "tst_traycolourscheme.moc"
