/*
 * Prepares the process in a fixed order (environment, optional hook, application), then hands Qt
 * Quick Test a setup object whose slot equips each engine.
 */
#include "QmlTestRunner.h"

#include "AccessibleFocusLog.h"
#include "PopupClickProbe.h"
#include "QmlTestSetup.h"
#include "TestEnvironment.h"
#include "UiEngine.h"

#include <QApplication>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// A plugin in a static library is registered only when the program imports it by name.
Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {
class QmlTestEngineSetup : public QObject {
    Q_OBJECT

public slots:
    // Qt Quick Test finds this slot by its name through the meta-object, so the name and the
    // signature must stay.
    void qmlEngineAvailable(QQmlEngine* engine) {
        UiEngine::configure(*engine);
        PopupClickProbe::registerWith(*engine);
        AccessibleFocusLog::registerWith(*engine);
        // These run last, so they can build on the configuration and singletons above.
        for (const auto& function : QmlTestSetup::all()) {
            function(*engine);
        }
    }
};
} // namespace

int QmlTestRunner::run(int argc, char** argv, const char* name, const char* directory,
                       void (*beforeApplication)()) {
    // Never the user's own home, however the program is started.
    TestEnvironment environment;
    if (beforeApplication) {
        beforeApplication();
    }
    QApplication app(argc, argv);
    QmlTestEngineSetup setup;
    return quick_test_main_with_setup(argc, argv, name, directory, &setup);
}

#include "QmlTestRunner.moc"
