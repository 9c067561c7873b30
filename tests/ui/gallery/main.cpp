// The screenshot gallery: every registered state of the screens, rendered light and dark, compared
// with the reviewed pictures. Run it through scripts/screenshots (it sets up Xvfb, software OpenGL
// and the fixed font); see the README.
#include "Gallery.h"
#include "GalleryPalettes.h"
#include "QmlWarningGuard.h"
#include "TestEnvironment.h"
#include "UiEngine.h"
#include "VirtualAnimationClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QQmlEngine>
#include <QStyleHints>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

int main(int argc, char** argv) {
    // Never the user's own home, however the gallery is started (the states write settings).
    TestEnvironment environment;
    // A Qt or QML warning while the states are built or drawn fails the gallery.
    const QmlWarningGuard warnings(QStringLiteral(ORBEL_QML_WARNINGS_FILE));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the screens' gallery states to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the pictures."),
                                 QStringLiteral("folder"), QStringLiteral("screenshots"));
    const QCommandLineOption reference(QStringLiteral("reference"),
                                       QStringLiteral("Folder of the reviewed pictures to compare with."),
                                       QStringLiteral("folder"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only this folder or folder/state."),
                                  QStringLiteral("name"));
    const QCommandLineOption states(QStringLiteral("states"), QStringLiteral("The tests/ui folder."),
                                    QStringLiteral("folder"), QStringLiteral(ORBEL_UI_TESTS_DIR));
    const QCommandLineOption appearance(QStringLiteral("appearance"), QStringLiteral("light or dark."),
                                        QStringLiteral("name"), QStringLiteral("light"));
    const QCommandLineOption contrast(QStringLiteral("contrast"),
                                      QStringLiteral("Judge each state's contrast; a low one fails it."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the states and stop."));
    const QCommandLineOption planted(
        QStringLiteral("planted"),
        QStringLiteral(
            "Instead of the states: the scenes of this folder, each with a contrast fault the audit "
            "must report."),
        QStringLiteral("folder"));
    parser.addOptions({out, reference, only, states, appearance, contrast, list, planted});
    parser.process(app);
    const QString appearanceName = parser.value(appearance);
    if (appearanceName != QStringLiteral("light") && appearanceName != QStringLiteral("dark")) {
        parser.showHelp(2);
    }
    UiEngine::useFusionStyle();
    // A focused field's text cursor steady, not blinking by the wall clock (a picture would show
    // it or not by the machine's speed).
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    QGuiApplication::setPalette(appearanceName == QStringLiteral("dark") ? GalleryPalettes::dark()
                                                                         : GalleryPalettes::light());

    // Every text in the fixed font, at a fixed size, whatever the desktop says.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QGuiApplication::setFont(font);

    int status = 0;
    {
        // Goes before the application does: uninstalled once the application is gone, it warned
        // as it restarted Qt's own animation timer without an event dispatcher.
        VirtualAnimationClock clock;
        clock.install();

        QQmlEngine engine;
        UiEngine::configure(engine);
        Gallery gallery(engine, clock,
                        {.statesRoot = QDir(parser.value(states)),
                         .out = QDir(parser.value(out)),
                         .reference = parser.value(reference),
                         .only = parser.values(only),
                         .appearance = appearanceName,
                         .contrast = parser.isSet(contrast) || parser.isSet(planted)});
        if (parser.isSet(list)) {
            QTextStream stdoutStream(stdout);
            for (const auto& state : gallery.states()) {
                stdoutStream << state.folder << '/' << state.state << '\n';
            }
            return 0;
        }
        QDir().mkpath(parser.value(out));
        status = parser.isSet(planted) ? gallery.runPlanted(QDir(parser.value(planted))) : gallery.run();
    }
    // Warnings while the gallery and its engine are torn down count too.
    if (warnings.count() > 0) {
        QTextStream(stderr) << "gallery: " << warnings.count()
                            << " Qt or QML warning(s) above count as failures\n";
        return status ? status : 1;
    }
    return status;
}
