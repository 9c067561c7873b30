list(APPEND ORBEL_UI_SOURCES
  components/Clipboard.h components/Clipboard.cpp
  components/CommonStrings.h components/CommonStrings.cpp
  components/ConnectedNetworkNotifier.h components/ConnectedNetworkNotifier.cpp
  components/ControlPalette.h components/ControlPalette.cpp
  components/FirstFocus.h components/FirstFocus.cpp
  components/FocusReveal.h components/FocusReveal.cpp
  components/KeyboardFocus.h components/KeyboardFocus.cpp
  components/OutsideTextQml.h components/OutsideTextQml.cpp
  components/PopupFocus.h components/PopupFocus.cpp
  components/PopupFocusReturn.h components/PopupFocusReturn.cpp
  components/QuickAccessibility.h components/QuickAccessibility.cpp
  components/RepeatedClickFilterQml.h components/RepeatedClickFilterQml.cpp
  components/RowFocus.h components/RowFocus.cpp
  components/SizeClass.h
  components/Status.h
  components/StringTable.h components/StringTable.cpp
  components/UiEngine.h components/UiEngine.cpp
  components/WidgetStyle.h components/WidgetStyle.cpp
  components/YorvButtonStyle.h
  components/YorvColorGroup.h components/YorvColorGroup.cpp
  components/YorvDataCellStyle.h
  components/YorvPalette.h components/YorvPalette.cpp
)
set_source_files_properties(components/YorvStyle.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND ORBEL_UI_QML
  components/ConnectionStatusView.qml
  components/Divided.qml
  components/FocusKeeper.qml
  components/LoadingOverlay.qml
  components/ModalOverlay.qml
  components/PopupClickStop.qml
  components/PopupName.qml
  components/RowKeys.qml
  components/RowTelling.qml
  components/ScrollPlaceKeeper.qml
  components/ScrolledContentView.qml
  components/NetworkScanningView.qml
  components/StatusOverlay.qml
  components/WebView.qml
  components/WindowPlaceholder.qml
  components/YorvButton.qml
  components/YorvCard.qml
  components/YorvConfirmationButton.qml
  components/YorvCopyButton.qml
  components/YorvDataCell.qml
  components/YorvDataList.qml
  components/YorvDataListHeader.qml
  components/YorvFocusRing.qml
  components/YorvKeyboardList.qml
  components/YorvKeyboardListView.qml
  components/YorvLabel.qml
  components/YorvMFATextFieldStyle.qml
  components/YorvSettingsItem.qml
  components/YorvSettingsToggle.qml
  components/YorvSpinner.qml
  components/YorvStatusCell.qml
  components/YorvStyle.qml
  components/YorvText.qml
  components/YorvTextFieldLabel.qml
  components/YorvTextFieldStyle.qml
  components/YorvToolTip.qml
)
list(APPEND ORBEL_UI_LIBRARIES Qt6::Widgets)
list(APPEND ORBEL_UI_SHADERS components/shaders/roundedclip.frag)
