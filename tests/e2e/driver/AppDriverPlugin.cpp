// Loaded into the app by tst_appquit only (QT_QPA_GENERIC_PLUGINS=appdriver, found on the test's
// plugin path): drives the app as a user would to the scene named by ORBEL_APP_DRIVER_SCENE, says
// "app-driver: ready" on the standard error, and with ORBEL_APP_DRIVER_QUIT=menu then quits it,
// once the line "quit" comes on the standard input, through the menu and the confirmation
// ("app-driver: quits" once it clicked Quit there). The app itself carries none of it.
//
// Scenes: "setup/<page>" (the setup window on that page, 0 to 4: introduction, the Orbel's
// network, e-mail address, code, done; the code is read from the standard input after the line
// "app-driver: code?"), "settings/<tab>", "protect", "connectWifi/<network>", "connectHidden" and
// "alert" (the Sign Out confirmation up). A step not reached in time ends the app with status 97
// after the line "app-driver: failed at <step>".

#include "AppWindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QGenericPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {
const QString setupTitle = QStringLiteral("Yorv Setup");
const QString settingsTitle = QStringLiteral("Settings");

void say(const QString& line) {
    std::fprintf(stderr, "app-driver: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// The setup window's page, or -1 while it is not shown.
int setupPage() {
    QQuickWindow* window = AppWindows::quickWindow(setupTitle);
    auto* view = window ? window->findChild<QQuickItem*>(QStringLiteral("onboardingView")) : nullptr;
    auto* model = view ? view->property("model").value<QObject*>() : nullptr;
    return model ? model->property("currentPage").toInt() : -1;
}

class AppDriver : public QObject {
public:
    AppDriver(const QString& scene, bool quitThroughMenu)
        : steps_(std::chrono::minutes(5), this) {
        connect(&steps_, &StepRunner::failed, this, [](const QString& what) {
            say(QStringLiteral("failed at ") + what);
            QCoreApplication::exit(97);
        });
        const QString kind = scene.section(u'/', 0, 0);
        const QString detail = scene.section(u'/', 1);
        if (kind == QLatin1String("setup")) {
            toSetupPage(detail.toInt());
        } else {
            toSignedInScene(kind, detail);
        }
        steps_.add(QStringLiteral("ready"), [] {
            say(QStringLiteral("ready"));
            return true;
        });
        if (quitThroughMenu) {
            steps_.add(QStringLiteral("the word to quit"),
                       [this] { return input_.contains(QStringLiteral("quit")); });
            quit(kind == QLatin1String("alert"));
        }
        readInput();
        steps_.start();
    }

private:
    void page(int number, const QString& what) {
        steps_.add(what, [number] { return setupPage() == number; });
    }

    void toSetupPage(int target) {
        page(0, QStringLiteral("the setup window's introduction"));
        if (target >= 1) {
            steps_.add(QStringLiteral("Get Started"),
                       AppWindows::clickItem(setupTitle, QStringLiteral("getStartedButton")));
            page(1, QStringLiteral("the Orbel's network page"));
        }
        if (target >= 2) {
            steps_.add(QStringLiteral("Continue"),
                       AppWindows::clickItem(setupTitle, QStringLiteral("continueButton")));
            page(2, QStringLiteral("the e-mail page"));
        }
        if (target >= 3) {
            steps_.add(QStringLiteral("the e-mail address"),
                       AppWindows::typeInto(setupTitle, QStringLiteral("requestTokenPage"),
                                            [] { return QStringLiteral("ada@example.org"); }));
            page(3, QStringLiteral("the code page"));
        }
        if (target >= 4) {
            steps_.add(QStringLiteral("asking for the code"), [] {
                say(QStringLiteral("code?"));
                return true;
            });
            // The first line of the input.
            steps_.add(QStringLiteral("the e-mailed code"),
                       AppWindows::typeInto(setupTitle, QStringLiteral("verifyTokenPage"),
                                            [this] { return input_.value(0); }));
            page(4, QStringLiteral("the last page"));
        }
    }

    // Clicks the row of the menu's window, then waits until `what` is shown.
    void open(const QString& row, const QString& what, StepRunner::Attempt shown) {
        steps_.add(row, AppWindows::clickMenuWindowRow(row));
        steps_.add(what, std::move(shown));
    }

    void toSignedInScene(const QString& kind, const QString& detail) {
        steps_.add(QStringLiteral("the signed-in menu in its window"),
                   [] { return AppWindows::menuWindowRow(QStringLiteral("Threat Protection")) != nullptr; });
        if (kind == QLatin1String("settings")) {
            open(QStringLiteral("Settings..."), QStringLiteral("the settings window"),
                 [] { return AppWindows::quickWindow(settingsTitle) != nullptr; });
            if (detail == QLatin1String("Discovery")) {
                // Holding Alt adds the Discovery tab.
                steps_.add(QStringLiteral("Alt in the settings window"), [] {
                    QQuickWindow* window = AppWindows::quickWindow(settingsTitle);
                    QTest::keyPress(window, Qt::Key_Alt);
                    QTest::keyRelease(window, Qt::Key_Alt);
                    return true;
                });
            }
            const QString tab = QStringLiteral("tab_") + detail;
            steps_.add(QStringLiteral("the tab ") + detail, AppWindows::clickItem(settingsTitle, tab));
            steps_.add(QStringLiteral("the tab ") + detail + QStringLiteral(" selected"),
                       [tab] { return AppWindows::itemIs(settingsTitle, tab, "checked"); });
        } else if (kind == QLatin1String("protect")) {
            open(QStringLiteral("Threat Protection"), QStringLiteral("the protection window"),
                 [] { return AppWindows::quickWindow(QStringLiteral("Threat Protection")) != nullptr; });
        } else if (kind == QLatin1String("connectWifi")) {
            open(detail, QStringLiteral("the Wi-Fi password dialog"),
                 [] { return AppWindows::widgetWindow(QStringLiteral("Connect to ")) != nullptr; });
        } else if (kind == QLatin1String("connectHidden")) {
            open(QStringLiteral("Connect to Hidden Network..."), QStringLiteral("the hidden-network dialog"),
                 [] { return AppWindows::widgetWindow(QStringLiteral("Join a Hidden Network")) != nullptr; });
        } else if (kind == QLatin1String("alert")) {
            open(QStringLiteral("Sign Out"), QStringLiteral("the Sign Out confirmation"),
                 [] { return AppWindows::alert(QStringLiteral("Sign Out")) != nullptr; });
        } else {
            steps_.add(QStringLiteral("a known scene, not ") + kind, [] { return false; });
        }
    }

    // Quit Yorv, then Quit in its confirmation. While an alert is up it blocks the app's other
    // windows, the menu's own too: the tray's menu asks then, as a tray host does when clicked.
    void quit(bool alertUp) {
        const QString quitRow = QStringLiteral("Quit Yorv");
        if (alertUp) {
            steps_.add(QStringLiteral("Quit Yorv in the tray's menu"), [quitRow] {
                QAction* action = AppWindows::trayMenuAction(quitRow);
                if (action) {
                    action->trigger();
                }
                return action != nullptr;
            });
        } else {
            steps_.add(QStringLiteral("Quit Yorv in the menu's window"),
                       AppWindows::clickMenuWindowRow(quitRow));
        }
        // "app-driver: quits" once clicked (the app ends only after it): the quit's time counts from there.
        steps_.add(QStringLiteral("Quit in the confirmation"),
                   [click = AppWindows::clickAlertButton(quitRow, QStringLiteral("Quit"))] {
                       const bool clicked = click();
                       if (clicked) {
                           say(QStringLiteral("quits"));
                       }
                       return clicked;
                   });
    }

    // The lines of the standard input, as they come.
    void readInput() {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, [this, input] {
            char buffer[64];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                input->setEnabled(false);
                return;
            }
            pending_.append(buffer, got);
            for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
                input_ << QString::fromLatin1(pending_.left(end).trimmed());
                pending_.remove(0, end + 1);
            }
        });
    }

    StepRunner steps_;
    QByteArray pending_;
    QStringList input_;
};
} // namespace

class AppDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "appdriver.json")

public:
    QObject* create(const QString& key, const QString& /*specification*/) override {
        if (key.compare(QLatin1String("appdriver"), Qt::CaseInsensitive) != 0) {
            return nullptr;
        }
        return new AppDriver(qEnvironmentVariable("ORBEL_APP_DRIVER_SCENE"),
                             qEnvironmentVariable("ORBEL_APP_DRIVER_QUIT") == QLatin1String("menu"));
    }
};

#include "AppDriverPlugin.moc"
