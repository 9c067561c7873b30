list(APPEND ORBEL_UI_SOURCES
  components/UiEngine.h components/UiEngine.cpp
)
list(APPEND ORBEL_UI_QML
  components/YorvText.qml
)
