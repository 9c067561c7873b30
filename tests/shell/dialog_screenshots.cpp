// Pictures of the two join dialogs in their states, the alerts and the menu's own window (for a
// desktop without a tray), for review: run it through
// tests/shell/dialog-screenshots.sh (Xvfb, the fixed fonts, light and dark), which writes
// tests/shell/reference/dialogs/<state>-<appearance>.png. With --contrast each picture is judged
// by the contrast audit too (CTest's shell_contrast), and a low contrast fails.
#include "JoinDialogFakes.h"
#include "ShellFixtures.h"

#include "CertificateMismatchError.h"
#include "ConnectHiddenNetworkViewController.h"
#include "ConnectWifiViewController.h"
#include "ContrastAudit.h"
#include "ControlPalette.h"
#include "DialogText.h"
#include "GalleryPalettes.h"
#include "MenuRowWidget.h"
#include "MenuWindow.h"
#include "SecureTextField.h"
#include "ShellPrompts.h"
#include "TestEnvironment.h"
#include "UiEngine.h"
#include "UserSettingsManager.h"
#include "WindowManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {
WifiNetwork network(const QString& ssid) {
    WifiNetwork network;
    network.ssid = ssid;
    return network;
}

// Each measure of the contrast audit below its minimum, named with the picture and the window.
bool judgeContrast(const QString& picture, const QWidget& window, const QImage& drawn) {
    bool passes = true;
    for (const ContrastMeasure& measure : ContrastAudit::measure(window, drawn)) {
        if (!measure.passes()) {
            QTextStream(stderr) << QStringLiteral("%1: window \"%2\": contrast too low: %3\n")
                                       .arg(picture, window.windowTitle(), measure.describe());
            passes = false;
        }
    }
    return passes;
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
} // namespace

int main(int argc, char** argv) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the pictures."),
                                 QStringLiteral("folder"), QStringLiteral("dialogs"));
    const QCommandLineOption appearance(QStringLiteral("appearance"), QStringLiteral("light or dark."),
                                        QStringLiteral("name"), QStringLiteral("light"));
    const QCommandLineOption contrast(QStringLiteral("contrast"),
                                      QStringLiteral("Judge each picture's contrast; a low one fails it."));
    parser.addOptions({out, appearance, contrast});
    parser.process(app);
    const QString appearanceName = parser.value(appearance);
    UiEngine::useFusionStyle();
    QApplication::setPalette(appearanceName == QStringLiteral("dark") ? GalleryPalettes::dark()
                                                                      : GalleryPalettes::light());
    ControlPalette::install(); // as the app: every window shown in the app's palette
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QDir().mkpath(parser.value(out));

    JoinNetworkManager manager;
    manager.gate = std::make_shared<CallGate>(); // joins stay in flight
    FakeWindowManager windows;
    auto saved = std::make_shared<FakeSavedPasswords>();
    saved->saved.insert(QStringLiteral("Cafe Lumen"), QStringLiteral("saved-pass"));
    UserSettingsManager::shared().setAutofillPassword(true);

    int failures = 0;
    const auto picture = [&](const QString& state, QWidget& dialog, const std::function<void()>& setUp) {
        dialog.adjustSize();
        dialog.show();
        setUp();
        settle(150);
        const QString path =
            QDir(parser.value(out)).filePath(state + QLatin1Char('-') + appearanceName + ".png");
        const QImage drawn = dialog.grab().toImage();
        if (!drawn.save(path)) {
            ++failures;
        }
        if (parser.isSet(contrast)) {
            failures += judgeContrast(state + QLatin1Char('-') + appearanceName, dialog, drawn) ? 0 : 1;
        }
        dialog.close();
    };

    ConnectWifiViewController wifi(windows, saved);
    wifi.setNetwork(network(QStringLiteral("Cafe Lumen")), &manager);
    picture(QStringLiteral("password-idle"), wifi,
            [&] { wifi.passwordField()->setText(QStringLiteral("abc")); });
    picture(QStringLiteral("password-shown"), wifi, [&] {
        wifi.passwordField()->setText(QStringLiteral("correct horse"));
        wifi.showPasswordCheckbox()->setChecked(true);
    });
    picture(QStringLiteral("password-joining"), wifi, [&] {
        wifi.passwordField()->setText(QStringLiteral("abcdefgh"));
        wifi.connectButton()->click();
    });
    wifi.setNetwork(network(QStringLiteral("<b>[*] a&b %1</b> \u202Eevil")), &manager);
    picture(QStringLiteral("password-hostile"), wifi, [] {});
    wifi.setNetwork(network(QStringLiteral("😀").repeated(32)), &manager);
    picture(QStringLiteral("password-long"), wifi, [] {});
    const QString multiLine = QStringLiteral("first line\nsecond line ") + QStringLiteral("W").repeated(20);
    wifi.setNetwork(network(multiLine), &manager);
    picture(QStringLiteral("password-multiline"), wifi, [] {});

    ConnectHiddenNetworkViewController hidden(windows);
    hidden.configure(&manager);
    const QStringList choices{QStringLiteral("wpa2wpa3"), QStringLiteral("wpawpa2"), QStringLiteral("none")};
    for (int index = 0; index < choices.size(); ++index) {
        picture(QStringLiteral("hidden-") + choices.at(index), hidden, [&] {
            hidden.networkNameField()->setText(QStringLiteral("Attic"));
            hidden.securityTypePicker()->setCurrentIndex(index);
            if (hidden.passwordField()->isEnabled()) {
                hidden.passwordField()->setText(QStringLiteral("abcdefgh"));
            }
        });
    }
    // Focus shows in both palettes: the focused field's frame, and the check box reached by Tab
    // from the password field, as the user reaches it (a control shows the keyboard's focus only
    // once the keyboard moved it in that window), with the window active as it is when the user types.
    const auto awaitFocus = [&](QWidget* control) {
        QElapsedTimer waited;
        waited.start();
        while (QApplication::focusWidget() != control && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (QApplication::focusWidget() != control) {
            QTextStream(stderr) << "no keyboard focus on " << control->objectName() << '\n';
            ++failures;
        }
    };
    const auto focus = [&](QWidget& dialog, QWidget* control) {
        dialog.activateWindow();
        control->setFocus();
        awaitFocus(control);
    };
    picture(QStringLiteral("hidden-focus-field"), hidden, [&] {
        hidden.securityTypePicker()->setCurrentIndex(0);
        focus(hidden, hidden.networkNameField());
    });
    picture(QStringLiteral("password-focus-checkbox"), wifi, [&] {
        focus(wifi, wifi.passwordField());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(wifi.passwordField(), &tab);
        awaitFocus(wifi.showPasswordCheckbox());
        if (!wifi.testAttribute(Qt::WA_KeyboardFocusChange)) {
            QTextStream(stderr) << "the check box was not focused from the keyboard\n";
            ++failures;
        }
    });

    picture(QStringLiteral("hidden-joining"), hidden, [&] {
        hidden.securityTypePicker()->setCurrentIndex(0);
        hidden.passwordField()->setText(QStringLiteral("abcdefgh"));
        hidden.connectButton()->click();
    });

    // The alerts of an Orbel whose certificate changed: the error with its way back, and the
    // confirmation with both fingerprints.
    const CertificateMismatchError mismatch(
        QStringLiteral("9c1e4f7a0b3d5e6f8a2c4b6d8e0f1a3c5e7b9d1f2a4c6e8b0d2f4a6c8e1b3d5f"),
        {QStringLiteral("4a6c8e1b3d5f7a9c0e2b4d6f8a1c3e5b7d9f0a2c4e6b8d1f3a5c7e9b2d4f6a8c")});
    const std::unique_ptr<QMessageBox> error(
        WindowManager::makeAlert(ShellPrompts::orbelErrorTitle(), mismatch.localizedErrorMessage(),
                                 ShellPrompts::orbelErrorButtons(true), AlertStyle::critical));
    picture(QStringLiteral("certificate-error"), *error, [] {});
    const std::unique_ptr<QMessageBox> confirmation(WindowManager::makeAlert(
        ShellPrompts::newCertificateTitle(),
        ShellPrompts::newCertificateMessage(mismatch.presentedFingerprint(), mismatch.pinnedFingerprints()),
        WindowManager::confirmButtons(QStringLiteral("Trust")), AlertStyle::critical));
    picture(QStringLiteral("certificate-confirmation"), *confirmation, [] {});

    // A confirmation asks (the question icon); an error names the network on one line.
    const std::unique_ptr<QMessageBox> signOut(WindowManager::makeAlert(
        QStringLiteral("Sign Out"),
        QStringLiteral(
            "Are you sure you want to sign out? Signing out will prevent internet access.\n\nYou will need "
            "to request the Sign-In Code via email and sign in to re-access the internet."),
        WindowManager::confirmButtons(QStringLiteral("Sign Out")), AlertStyle::critical, true));
    picture(QStringLiteral("confirmation-sign-out"), *signOut, [] {});
    const std::unique_ptr<QMessageBox> joinError(
        WindowManager::makeAlert(QStringLiteral("Error Connecting To ") + DialogText::line(multiLine),
                                 QStringLiteral("The request timed out."),
                                 WindowManager::confirmButtons(QStringLiteral("OK")), AlertStyle::critical));
    picture(QStringLiteral("error-hostile-name"), *joinError, [] {});

    // The menu in its own window: signed out, and signed in with an update downloading and a
    // network whose name is long and hostile.
    ShellFixtures::MenuState menu;
    MenuWindow window([](const MenuEntry&, bool) {});
    window.setMinimiseOnClose(false);
    window.setModel(menu.builder().deviceStateMenu(DeviceState::connectedNotAuthenticated));
    picture(QStringLiteral("menu-window-signed-out"), window, [] {});
    menu.device.state = DeviceState::connectedAuthenticated;
    menu.device.config = ShellFixtures::configuration();
    menu.device.update = SoftwareUpdateState::downloading;
    const WifiNetwork joined = ShellFixtures::network(QStringLiteral("Cafe Lumen"), 80, true, 1, true);
    menu.network.connection = ShellFixtures::wifiConnection(joined);
    menu.network.state = NetworkState::connected(menu.network.connection);
    menu.network.available = {joined, ShellFixtures::network(multiLine + QStringLiteral("\u202Eevil"), 60),
                              ShellFixtures::network(QStringLiteral("Lab_5G & <b>x</b>"), 45, false),
                              ShellFixtures::network(QStringLiteral("Faint"), 10)};
    window.setModel(menu.builder().fullMenu());
    picture(QStringLiteral("menu-window-signed-in"), window, [] {});
    // A row with the focus (the keyboard's, or the pointer's moved onto it): the selection's text
    // and symbols on the selection; a rich row and a network's at once.
    picture(QStringLiteral("menu-window-highlighted"), window, [&] {
        for (auto* row : window.findChildren<MenuRowWidget*>()) {
            if (row->titleText().startsWith(QStringLiteral("Settings")) ||
                row->titleText().contains(QStringLiteral("Lab_5G"))) {
                QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
                QCoreApplication::sendEvent(row, &focusIn);
                if (!row->isHighlighted()) {
                    ++failures;
                }
            }
        }
    });
    return failures == 0 ? 0 : 1;
}
