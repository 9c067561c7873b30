// GLib's messages, and those of the libraries built on it, reach the app's log at their level and
// with their domain instead of the terminal; what GLib drops by default stays dropped.
#include "DebugManager.h"
#include "GLibLogRouting.h"
#include "StreamCapture.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>

#include <glib.h>

namespace {
// Reads the log afresh on each call. A log that cannot be opened reads as empty.
QString logText() {
    QFile file(DebugManager::shared().file());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestGLibLog : public QObject {
    Q_OBJECT

private slots:
    // Installed once, before the first row, and in force for all of them.
    void initTestCase() { routeGLibMessagesToTheLog(); }

    void messagesGoToTheLogAtTheirLevel_data() {
        QTest::addColumn<int>("glibLevel");
        QTest::addColumn<QString>("word"); // the log's level, none when dropped
        QTest::newRow("warning") << int(G_LOG_LEVEL_WARNING) << "WARNING";
        QTest::newRow("critical") << int(G_LOG_LEVEL_CRITICAL) << "ERROR";
        QTest::newRow("message") << int(G_LOG_LEVEL_MESSAGE) << "INFO";
        QTest::newRow("debug, not asked for") << int(G_LOG_LEVEL_DEBUG) << "";
    }
    void messagesGoToTheLogAtTheirLevel() {
        QFETCH(int, glibLevel);
        QFETCH(QString, word);
        // The row's name makes the text unique, because the log still holds the messages of
        // earlier rows.
        const QByteArray text = "Retrieve probe: " + QByteArray(QTest::currentDataTag());
        {
            // GLib's default handler writes some levels to stderr and others to stdout, so both
            // are captured before the message is sent.
            StreamCapture terminalErrors(stderr);
            StreamCapture terminalOutput(stdout);
            g_log("libsecret", GLogLevelFlags(glibLevel), "%s", text.constData());
            const QString log = logText();
            // GLib's own terminal lines join domain and level with a hyphen, as in
            // libsecret-WARNING. The app's format has "libsecret: " and does not match.
            QVERIFY2(!terminalErrors.text().contains(u"libsecret-"_qs), qPrintable(terminalErrors.text()));
            QVERIFY(!terminalOutput.text().contains(QString::fromUtf8(text)));
            if (word.isEmpty()) {
                QVERIFY(!log.contains(QString::fromUtf8(text)));
                return;
            }
            // For the first row this matches " WARNING GLib:0", then a line "libsecret: Retrieve
            // probe: warning". The text is escaped so that none of its characters act as a
            // pattern.
            const QRegularExpression entry(u" "_qs + word + u" GLib:0\nlibsecret: "_qs +
                                           QRegularExpression::escape(QString::fromUtf8(text)) + u"\n"_qs);
            QVERIFY2(log.contains(entry), qPrintable(log.right(300)));
        }
    }
};

ORBEL_TEST_MAIN(TestGLibLog)
#include "tst_gliblog.moc"
