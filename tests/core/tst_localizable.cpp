/*
 * Looks up texts by key in the table named Localizable and compares them with the English wording.
 * Besides plain keys it covers a format whose placeholder is filled in by QString::arg, and a key
 * without an entry. A core application is enough to run it, so no display is needed.
 */
#include "LocalizedStrings.h"

#include <QtTest>

// The default string table ships with the core library alone, so every screen finds its common
// texts whatever else the executable links.
class TestLocalizable : public QObject {
    Q_OBJECT

private slots:
    void commonTextsAreInTheDefaultTable_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << "ok"
                            << "OK";
        QTest::newRow("cancel") << "cancel"
                                << "Cancel";
        QTest::newRow("connect") << "connect"
                                 << "Connect";
        QTest::newRow("connected") << "connected"
                                   << "Connected";
        QTest::newRow("notConnected") << "notConnected"
                                      << "Not Connected";
        QTest::newRow("done") << "done"
                              << "Done";
        QTest::newRow("continue") << "continue"
                                  << "Continue";
        QTest::newRow("delete") << "delete"
                                << "Delete";
        QTest::newRow("error") << "error"
                               << "Error";
        QTest::newRow("Copied") << "Copied"
                                << "Copied";
        QTest::newRow("Click To Copy") << "Click To Copy"
                                       << "Click To Copy";
    }
    void commonTextsAreInTheDefaultTable() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(localizedString(QStringLiteral("Localizable"), key), text);
    }

    void copyTooltipTakesTheValueOnce_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("number") << "42"
                                << "Copy \"42\"";
        // QString::arg does not look for markers in the text it has just put in, so a value of
        // %1%2 appears unchanged in the tooltip.
        QTest::newRow("placeholders stay text") << "%1%2"
                                                << "Copy \"%1%2\"";
        QTest::newRow("empty") << ""
                               << "Copy \"\"";
    }
    void copyTooltipTakesTheValueOnce() {
        QFETCH(QString, value);
        QFETCH(QString, tooltip);
        // The key is spelled with %@, but the text that comes back must hold a marker that arg
        // understands, such as %1; otherwise the value would not appear in the tooltip.
        const QString format = localizedString(QStringLiteral("Localizable"), QStringLiteral("Copy \"%@\""));
        QCOMPARE(format.arg(value), tooltip);
    }

    void missingKeyShowsTheKey() {
        // An unknown key comes back as itself, not as an empty text, so a gap in the table stays
        // visible on the screen.
        QCOMPARE(localizedString(QStringLiteral("Localizable"), QStringLiteral("noSuchKey")),
                 QStringLiteral("noSuchKey"));
    }
};

QTEST_GUILESS_MAIN(TestLocalizable)
#include "tst_localizable.moc"
