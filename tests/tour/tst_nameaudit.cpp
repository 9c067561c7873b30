// The tour's name audit: a control a screen reader cannot name is found (a symbol-only button, a
// field without a label), one with a name, a label or text is not, nor a hidden one. (Qt Quick
// exposes its controls only to a listening screen reader: the tour's run shows that side.)
#include "NameAudit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestNameAudit : public QObject {
    Q_OBJECT

private slots:
    void widgets() {
        QWidget window;
        auto* form = new QFormLayout(&window);
        auto* symbolOnly = new QPushButton(&window);
        symbolOnly->setObjectName(QStringLiteral("symbolOnly"));
        symbolOnly->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
        auto* named = new QPushButton(&window);
        named->setAccessibleName(QStringLiteral("Clear"));
        auto* bare = new QLineEdit(&window);
        bare->setObjectName(QStringLiteral("bare"));
        auto* hidden = new QPushButton(&window);
        form->addRow(symbolOnly);
        form->addRow(named);
        form->addRow(new QPushButton(QStringLiteral("Connect"), &window));
        form->addRow(QStringLiteral("Network name:"), new QLineEdit(&window));
        form->addRow(bare);
        form->addRow(hidden);
        hidden->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList found = NameAudit::findings(window);
        QCOMPARE(found.size(), 2);
        QVERIFY2(found[0].startsWith(QStringLiteral("button QPushButton \"symbolOnly\" at ")),
                 qPrintable(found[0]));
        QVERIFY2(found[1].startsWith(QStringLiteral("text field QLineEdit \"bare\" at ")),
                 qPrintable(found[1]));
    }
};

ORBEL_TEST_MAIN_WITH(QApplication, TestNameAudit)
#include "tst_nameaudit.moc"
