// Gallery states of the first-run flow: every page, the introduction per kind of Orbel, the
// request states, and the captive-portal alert, over view models of fakes.
#include "GalleryState.h"

#include "KeychainError.h"
#include "OnboardingTestDoubles.h"
#include "OnboardingViewModel.h"

#include <QTimer>

namespace {

// The page is the number of steps taken from the introduction: 1 is the network page, 2 the token
// request, 3 the verification and 4 the end.
struct Setup {
    QVariantMap options;
    int page = 0;
    // Runs on the model (with its fakes) once its pages have moved.
    std::function<void(OnboardingViewModel&, OnboardingFixture&)> then = {};
};

// The returned function keeps its own copy of the setup and builds a new model with new fakes on
// each call, so states do not influence one another. The model belongs to the owner passed in.
std::function<QVariantMap(QObject&)> state(Setup setup) {
    return [setup](QObject& owner) {
        OnboardingFixture* fixture = nullptr;
        OnboardingViewModel* model = OnboardingTestDoubles::makeModel(setup.options, &owner, &fixture);
        for (int i = 0; i < setup.page; ++i) {
            model->nextPage();
        }
        // The timer has the model as its context, so the step is dropped if the model goes first.
        // The fixture is the model's child and is therefore valid whenever the step runs.
        if (setup.then) {
            // Once the pages have moved, as a user starts a request on its own page.
            QTimer::singleShot(0, model, [setup, model, fixture] { setup.then(*model, *fixture); });
        }
        return QVariantMap{{QStringLiteral("model"), QVariant::fromValue(model)}};
    };
}

// All states load the same QML file and differ only in the model they prepare and the time they
// are given to settle.
GalleryState onboarding(const char* name, Setup setup, int settleMs = 900) {
    return GalleryState{
        .folder = QStringLiteral("onboarding"),
        .state = QString::fromLatin1(name),
        .qmlFile = QStringLiteral("Onboarding.qml"),
        .prepare = state(std::move(setup)),
        .settleMs = settleMs,
    };
}

// Must stay above the registrations that copy it: objects at namespace scope in one source file
// are initialized in the order of their definitions.
const QVariantMap signInOptions{{QStringLiteral("email"), QStringLiteral("ada@example.com")},
                                {QStringLiteral("orbel"), QStringLiteral("endpoint")},
                                {QStringLiteral("connected"), true}};

std::exception_ptr failure(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

const GalleryRegistration introductionEndpoint(
    onboarding("IntroductionEndpoint", {{{QStringLiteral("orbel"), QStringLiteral("endpoint")}}}, 1500));
const GalleryRegistration introductionGateway(
    onboarding("IntroductionGateway", {{{QStringLiteral("orbel"), QStringLiteral("gateway")}}}, 1200));
const GalleryRegistration introductionGatewayNoWifi(onboarding(
    "IntroductionGatewayNoWifi", {{{QStringLiteral("orbel"), QStringLiteral("gateway-nowifi")}}}, 1200));
// Without options makeModel() falls back to "none" and sets no configuration, which is what brings
// up the error.
const GalleryRegistration introductionError(onboarding("IntroductionNoConfiguration", {{}}));

const GalleryRegistration networkNotConnected(
    onboarding("NetworkNotConnected", {{{QStringLiteral("orbel"), QStringLiteral("endpoint")}}, 1}));
const GalleryRegistration networkConnected(onboarding("NetworkConnected", {signInOptions, 1}));
// Sets the flag on the model directly, so the alert does not depend on the portal mode of the fake
// network or on a delayed check.
const GalleryRegistration portalAlert(
    onboarding("NetworkCaptivePortal", {signInOptions, 1, [](OnboardingViewModel& model, OnboardingFixture&) {
                                            model.setCaptivePortalDetected(true);
                                        }}));

const GalleryRegistration requestEmpty(onboarding("RequestTokenEmpty", {{}, 2}));
const GalleryRegistration requestValid(onboarding("RequestTokenValid", {signInOptions, 2}));
const GalleryRegistration
    requestSending(onboarding("RequestTokenSending",
                              {signInOptions, 2, [](OnboardingViewModel& model, OnboardingFixture& fakes) {
                                   // The gate must be closed before the request starts. Nothing
                                   // opens it again, so the page stays in its sending state.
                                   fakes.device.hold();
                                   model.sendCode();
                               }}));
const GalleryRegistration
    requestFailed(onboarding("RequestTokenFailed",
                             {signInOptions, 2, [](OnboardingViewModel& model, OnboardingFixture& fakes) {
                                  // Set before the request, which finds no gate and reads the
                                  // error straight away.
                                  fakes.device.tokenError =
                                      failure("The Orbel could not send the e-mail. Try again later.");
                                  model.sendCode();
                              }}));

const GalleryRegistration verifyDefault(onboarding("VerifyToken", {signInOptions, 3}));
const GalleryRegistration
    verifyVerifying(onboarding("VerifyTokenVerifying",
                               {signInOptions, 3, [](OnboardingViewModel& model, OnboardingFixture& fakes) {
                                    model.setCode(QStringLiteral("123456"));
                                    // As with sending, the held gate keeps the verification from
                                    // ending.
                                    fakes.device.hold();
                                    model.verifyCode();
                                }}));
const GalleryRegistration
    verifyFailed(onboarding("VerifyTokenFailed",
                            {signInOptions, 3, [](OnboardingViewModel& model, OnboardingFixture& fakes) {
                                 model.setCode(QStringLiteral("000000"));
                                 // The failure comes from this scripted error and not from the
                                 // code entered, which the fake only records.
                                 fakes.device.accountError = failure("The code is not valid.");
                                 model.verifyCode();
                             }}));

// The longest error of a verification: the keyring could not keep the sign-in.
const GalleryRegistration verifyKeyringLocked(onboarding(
    "VerifyTokenKeyringLocked", {signInOptions, 3, [](OnboardingViewModel& model, OnboardingFixture& fakes) {
                                     model.setCode(QStringLiteral("123456"));
                                     // Uses the keychain's own error type instead of failure(), so
                                     // that the view model receives the kind of error along with
                                     // it.
                                     fakes.device.accountError = std::make_exception_ptr(
                                         KeychainError(KeychainError::Kind::keyringLocked));
                                     model.verifyCode();
                                 }}));

// Reached by turning pages alone; the setup starts no request for a token or an account.
const GalleryRegistration complete(onboarding("Complete", {signInOptions, 4}));

} // namespace
