// The main of each Qt Quick Test program of the screens: the test's name and folder come from its
// build (ORBEL_QML_TEST_NAME, ORBEL_QML_TEST_DIR), the rest from QmlTestRunner.
#include "QmlTestRunner.h"

#ifdef ORBEL_QML_TEST_WEBENGINE
#include "WebViewSupport.h"
#endif

int main(int argc, char** argv) {
#ifdef ORBEL_QML_TEST_WEBENGINE
    return QmlTestRunner::run(argc, argv, ORBEL_QML_TEST_NAME, ORBEL_QML_TEST_DIR,
                              WebViewSupport::initializeBeforeApplication);
#else
    return QmlTestRunner::run(argc, argv, ORBEL_QML_TEST_NAME, ORBEL_QML_TEST_DIR);
#endif
}
