#include "RepeatedClickFilter.h"

#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>

// Clicks timed as input events are: a click pressed within the desktop's double-click interval
// after the release of the last click that acted is the same gesture's and does nothing.
class TestRepeatedClickFilter : public QObject {
    Q_OBJECT

private slots:
    void timesFromTheLastClickThatActed_data() {
        const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::addColumn<QList<quint64>>("clicks"); // press and release times, in pairs
        QTest::addColumn<QList<bool>>("acts");
        QTest::newRow("the first click acts") << QList<quint64>{5000, 5080} << QList<bool>{true};
        QTest::newRow("pressed just within the interval")
            << QList<quint64>{5000, 5080, 5080 + interval - 1, 5090 + interval} << QList<bool>{true, false};
        QTest::newRow("pressed at the interval's end")
            << QList<quint64>{5000, 5080, 5080 + interval, 5100 + interval} << QList<bool>{true, true};
        // A dropped click does not move the measure: the third is timed from the first.
        QTest::newRow("three quick clicks")
            << QList<quint64>{5000, 5050, 5100, 5150, 5050 + interval, 5100 + interval}
            << QList<bool>{true, false, true};
        QTest::newRow("an earlier time (another clock) acts")
            << QList<quint64>{5000, 5080, 100, 180} << QList<bool>{true, true};
    }
    void timesFromTheLastClickThatActed() {
        QFETCH(QList<quint64>, clicks);
        QFETCH(QList<bool>, acts);
        RepeatedClickFilter filter;
        QList<bool> acted;
        for (qsizetype i = 0; i + 1 < clicks.size(); i += 2) {
            acted << filter.acts(clicks[i], clicks[i + 1]);
        }
        QCOMPARE(acted, acts);
    }
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestRepeatedClickFilter)
#include "tst_repeatedclickfilter.moc"
