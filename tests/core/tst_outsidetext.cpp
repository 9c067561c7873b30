#include "OutsideText.h"

#include <QFont>
#include <QTest>
#include <QTextLayout>

namespace {
const QString fsi(QChar(0x2068));
const QString pdi(QChar(0x2069));
} // namespace

class TstOutsideText : public QObject {
    Q_OBJECT

private slots:
    void line_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Home" << fsi + "Home" + pdi;
        QTest::newRow("empty stays empty") << ""
                                           << "";
        QTest::newRow("line breaks") << "a\nb\r\nc" << fsi + "a b  c" + pdi;
        QTest::newRow("tab, NUL, DEL and C1")
            << QString::fromUtf16(u"a\tb\u0000c\u007Fd\u0085e", 9) << fsi + "a b c d e" + pdi;
        QTest::newRow("line and paragraph separators")
            << QString::fromUtf16(u"a\u2028b\u2029c") << fsi + "a b c" + pdi;
        QTest::newRow("direction override kept, inside the isolate")
            << QString::fromUtf16(u"\u202Eabc") << fsi + QString::fromUtf16(u"\u202Eabc") + pdi;
        QTest::newRow("markup and format markers untouched") << "<b>%1</b>" << fsi + "<b>%1</b>" + pdi;
    }
    void line() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(OutsideText::line(text), expected);
    }

    void isolatedKeepsLineBreaks() {
        QCOMPARE(OutsideText::isolated(QStringLiteral("a\nb")), fsi + "a\nb" + pdi);
        QCOMPARE(OutsideText::isolated(QString()), QString());
    }

    // A right-to-left override inside an SSID turns everything after it around, up to the end of
    // the paragraph; isolated, it stays within the SSID, and " live" after it reads left to right.
    void overrideStaysInsideTheIsolate_data() {
        QTest::addColumn<bool>("isolate");
        QTest::newRow("isolated") << true;
        QTest::newRow("bare (the fault)") << false;
    }
    void overrideStaysInsideTheIsolate() {
        QFETCH(bool, isolate);
        const QString ssid = QString::fromUtf16(u"\u202Ex");
        const QString shown = (isolate ? OutsideText::line(ssid) : ssid) + QStringLiteral(" live");
        QTextLayout layout(shown, QFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QTextLine line = layout.lineAt(0);
        const int l = shown.indexOf(u'l');
        const int e = shown.lastIndexOf(u'e');
        const bool leftToRight = line.cursorToX(l) < line.cursorToX(e);
        QCOMPARE(leftToRight, isolate);
    }
};

QTEST_MAIN(TstOutsideText)
#include "tst_outsidetext.moc"
