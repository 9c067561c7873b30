// The view that scrolls a window's QML content where the window is smaller than it: made from the
// Yorv module's file, and the wheel, which scrolls the content and goes on past its end to what is
// under the pointer.
#include "ScrolledContent.h"

#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Content that takes the wheel itself, as a map or a chart does.
class WheelTaker : public QQuickItem {
public:
    int turns = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++turns;
        event->accept();
    }
};

void turn(QQuickWindow& window, QPointF at, int steps) {
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, steps * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
}

// A 300x400 content placed in a window 300 wide, shown.
struct ShownContent {
    QQuickWindow window;
    WheelTaker* content = new WheelTaker;
    QQuickItem* view = nullptr;

    // False where the content could not be placed or shown.
    bool show(int windowHeight) {
        window.resize(300, windowHeight);
        content->setParent(&window);
        if (!ScrolledContent::place(window, *content, QSize(300, 400))) {
            return false;
        }
        window.show();
        view = QTest::qWaitForWindowExposed(&window) ? ScrolledContent::view(*content) : nullptr;
        return view != nullptr;
    }
};
} // namespace

class TestScrolledContent : public QObject {
    Q_OBJECT

private slots:
    // In a window half as tall as its content, the wheel scrolls the content to its end and back;
    // turned on where the content cannot move, it goes on to the content under the pointer.
    void theWheelGoesOnWhereTheContentCannotMove() {
        ShownContent shown;
        QVERIFY(shown.show(200));
        auto& [window, content, view] = shown;
        QCOMPARE(view->property("contentHeight").toReal(), 400.0);
        const QPointF middle(150, 100);

        const qreal step = QGuiApplication::styleHints()->wheelScrollLines() * 20;
        turn(window, middle, -1);
        QCOMPARE(view->property("contentY").toReal(), step);
        QCOMPARE(content->turns, 0);
        while (!view->property("atYEnd").toBool()) {
            turn(window, middle, -1);
        }
        QCOMPARE(content->turns, 0);
        turn(window, middle, -1);
        QCOMPARE(content->turns, 1);
        QCOMPARE(view->property("contentY").toReal(), 200.0);

        turn(window, middle, 1);
        QCOMPARE(view->property("contentY").toReal(), 200.0 - step);
        QCOMPARE(content->turns, 1);
        while (!view->property("atYBeginning").toBool()) {
            turn(window, middle, 1);
        }
        turn(window, middle, 1);
        QCOMPARE(content->turns, 2);
    }

    // As large as its content, the window scrolls nothing: the content fills it and has the wheel.
    void aWindowAsLargeAsItsContentScrollsNothing() {
        ShownContent shown;
        QVERIFY(shown.show(400));
        auto& [window, content, view] = shown;
        QVERIFY(!view->property("scrolls").toBool());
        QCOMPARE(content->size(), QSizeF(300, 400));
        turn(window, QPointF(150, 200), -1);
        QCOMPARE(content->turns, 1);
    }
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestScrolledContent)
#include "tst_scrolledcontent.moc"
