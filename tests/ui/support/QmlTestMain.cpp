// The main of every Qt Quick Test program of the screens: a QApplication (Qt Charts needs one), the
// screens' module linked in statically, and each test engine configured like the app's.
#include "QmlTestSetup.h"
#include "TestEnvironment.h"
#include "UiEngine.h"

#include <QApplication>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#ifdef ORBEL_QML_TEST_WEBENGINE
#include "WebViewSupport.h"
#endif

Q_IMPORT_QML_PLUGIN(YorvPlugin)

class QmlTestEngineSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        UiEngine::configure(*engine);
        for (const auto& function : QmlTestSetup::all()) {
            function(*engine);
        }
    }
};

int main(int argc, char** argv) {
    // Never the user's own home, however the program is started.
    TestEnvironment environment;
#ifdef ORBEL_QML_TEST_WEBENGINE
    WebViewSupport::initializeBeforeApplication();
#endif
    QApplication app(argc, argv);
    QmlTestEngineSetup setup;
    return quick_test_main_with_setup(argc, argv, ORBEL_QML_TEST_NAME, ORBEL_QML_TEST_DIR, &setup);
}

#include "QmlTestMain.moc"
