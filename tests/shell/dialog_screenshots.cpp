// Pictures of the two join dialogs in their states, for review: run it through
// tests/shell/dialog-screenshots.sh (Xvfb, the fixed fonts, light and dark), which writes
// tests/shell/reference/dialogs/<state>-<appearance>.png.
#include "JoinDialogFakes.h"

#include "CertificateMismatchError.h"
#include "ConnectHiddenNetworkViewController.h"
#include "ConnectWifiViewController.h"
#include "GalleryPalettes.h"
#include "SecureTextField.h"
#include "ShellPrompts.h"
#include "TestEnvironment.h"
#include "UiEngine.h"
#include "UserSettingsManager.h"
#include "WindowManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QMessageBox>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {
WifiNetwork network(const QString& ssid) {
    WifiNetwork network;
    network.ssid = ssid;
    return network;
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
    parser.addOptions({out, appearance});
    parser.process(app);
    const QString appearanceName = parser.value(appearance);
    UiEngine::useFusionStyle();
    QApplication::setPalette(appearanceName == QStringLiteral("dark") ? GalleryPalettes::dark()
                                                                      : GalleryPalettes::light());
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
        const QString path = QDir(parser.value(out)).filePath(state + QLatin1Char('-') + appearanceName + ".png");
        if (!dialog.grab().save(path)) {
            ++failures;
        }
        dialog.close();
    };

    ConnectWifiViewController wifi(windows, saved);
    wifi.setNetwork(network(QStringLiteral("Cafe Lumen")), &manager);
    picture(QStringLiteral("password-idle"), wifi, [&] { wifi.passwordField()->setText(QStringLiteral("abc")); });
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
    const std::unique_ptr<QMessageBox> error(WindowManager::makeAlert(ShellPrompts::orbelErrorTitle(),
                                                                      mismatch.localizedErrorMessage(),
                                                                      ShellPrompts::orbelErrorButtons(true),
                                                                      AlertStyle::critical));
    picture(QStringLiteral("certificate-error"), *error, [] {});
    const std::unique_ptr<QMessageBox> confirmation(WindowManager::makeAlert(
        ShellPrompts::newCertificateTitle(),
        ShellPrompts::newCertificateMessage(mismatch.presentedFingerprint(), mismatch.pinnedFingerprints()),
        WindowManager::confirmButtons(QStringLiteral("Trust")), AlertStyle::critical));
    picture(QStringLiteral("certificate-confirmation"), *confirmation, [] {});
    return failures == 0 ? 0 : 1;
}
