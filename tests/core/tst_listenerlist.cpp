/*
 * Checks who is called, and when, as a ListenerList publishes: observers register callables, a
 * publication hands them a value, and removal goes by observer. The callables write into locals of
 * the slot, which serve as the record of the calls.
 */
#include "ListenerList.h"

#include "TestEnvironment.h"

class Observer : public Listener {};

class TestListenerList : public QObject {
    Q_OBJECT

private slots:
    void publishesInOrderAndRemovesEveryRecordOfAnObserver() {
        ListenerList<int> list;
        Observer a, b;
        QStringList calls;
        list.add(a, [&](int v) { calls << QStringLiteral("a%1").arg(v); });
        list.add(b, [&](int v) { calls << QStringLiteral("b%1").arg(v); });
        list.add(a, [&](int v) { calls << QStringLiteral("A%1").arg(v); });
        list.publish(1);
        QCOMPARE(calls, (QStringList{QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("A1")}));

        // a was added twice, around b; one removal takes both records and leaves b's in place.
        list.remove(a);
        calls.clear();
        list.publish(2);
        QCOMPARE(calls, QStringList{QStringLiteral("b2")});

        Observer never;
        list.remove(never);
        QCOMPARE(list.size(), 1);
    }

    void changesDuringAPublicationApplyToTheNextOne() {
        ListenerList<int> list;
        Observer a, b;
        int bCalls = 0;
        // The callback changes the list while publish(1) is walking it: b must stay silent in that
        // round and be called once by publish(2).
        list.add(a, [&](int) {
            list.add(b, [&](int) { ++bCalls; });
            list.remove(a);
        });
        list.publish(1);
        QCOMPARE(bCalls, 0);
        list.publish(2);
        QCOMPARE(bCalls, 1);
    }

    void emptyListPublishesNothing() {
        ListenerList<int> list;
        list.publish(1);
        QCOMPARE(list.size(), 0);
    }
};

ORBEL_TEST_MAIN(TestListenerList)
#include "tst_listenerlist.moc"
