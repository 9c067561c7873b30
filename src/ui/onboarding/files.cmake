# The first-run flow: its view model, the window's content and the pages.
list(APPEND ORBEL_UI_SOURCES
  onboarding/OnboardingAction.h
  onboarding/OnboardingComputer.h onboarding/OnboardingComputer.cpp
  onboarding/OnboardingContent.h onboarding/OnboardingContent.cpp
  onboarding/OnboardingPage.h
  onboarding/OnboardingTimings.h
  onboarding/OnboardingViewModel.h onboarding/OnboardingViewModel.cpp
  onboarding/PageDirection.h
)
list(APPEND ORBEL_UI_QML
  onboarding/EndpointIntroduction.qml
  onboarding/GatewayIntroduction.qml
  onboarding/OnboardingCompleteView.qml
  onboarding/OnboardingDropShadow.qml
  onboarding/OnboardingHeaderView.qml
  onboarding/OnboardingIntroductionView.qml
  onboarding/OnboardingNetworkView.qml
  onboarding/OnboardingPageHeaderView.qml
  onboarding/OnboardingPortalAlert.qml
  onboarding/OnboardingRequestTokenView.qml
  onboarding/OnboardingTitleBlock.qml
  onboarding/OnboardingVerifyTokenView.qml
  onboarding/OnboardingView.qml
)
list(APPEND ORBEL_UI_SHADERS onboarding/shaders/dropshadow.frag)
find_package(Qt6 REQUIRED COMPONENTS Quick3D)
list(APPEND ORBEL_UI_LIBRARIES Qt6::Quick3D)

# The flow's string tables (":/strings/<table>.json") and the Montserrat Bold font with its
# licence (":/onboarding/fonts/"), from npm @expo-google-fonts/montserrat (scripts/setup installs it).
set(ONBOARDING_FONT_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/fonts/node_modules/@expo-google-fonts/montserrat)
add_library(orbel_onboarding_resources STATIC)
qt_add_resources(orbel_onboarding_resources orbel_onboarding_strings
  PREFIX "/strings"
  BASE ${CMAKE_CURRENT_LIST_DIR}/strings
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/strings/Onboarding.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/OBNetwork.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/OBRequestTokenAuthentication.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/OBVerifyTokenAuthentication.json
    ${CMAKE_CURRENT_LIST_DIR}/strings/OnboardingComplete.json
)
qt_add_resources(orbel_onboarding_resources orbel_onboarding_fonts
  PREFIX "/onboarding/fonts"
  BASE ${ONBOARDING_FONT_PACKAGE}
  FILES
    ${ONBOARDING_FONT_PACKAGE}/700Bold/Montserrat_700Bold.ttf
    ${ONBOARDING_FONT_PACKAGE}/LICENSE_FONT
)
list(APPEND ORBEL_UI_LIBRARIES orbel_onboarding_resources)
