import QtQuick
import Yorv

// The onboarding window's content at its fixed size.
OnboardingView {
    width: 500
    height: 700
}
