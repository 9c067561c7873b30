#include "AccessibleFocusLog.h"
#include "PopupClickProbe.h"
#include "ProtectFixture.h"
#include "UiEngine.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

// Gives each test's engine what the app's engine has (the module's import path, the icons), the
// fixture, the popups' click probe and the log of what a screen reader is told.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        UiEngine::configure(*engine);
        PopupClickProbe::registerWith(*engine);
        AccessibleFocusLog::registerWith(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), new ProtectFixture(engine));
    }
};

int main(int argc, char** argv) {
    TestEnvironment environment;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv); // Qt Charts draws with widgets' graphics view
    Setup setup;
    return quick_test_main_with_setup(argc, argv, QUICK_TEST_NAME, QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_protectview.moc"
