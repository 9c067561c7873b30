#pragma once

// Runs a Qt Quick Test program of the screens: a QApplication (Qt Charts needs one), the screens'
// module linked in statically, and each test engine configured like the app's, then every
// registered QmlTestSetup. `beforeApplication`, when given, runs before the application object is
// made (Qt WebEngine's set-up). Built once for every such program; its main only names the test.
namespace QmlTestRunner {
int run(int argc, char** argv, const char* name, const char* directory,
        void (*beforeApplication)() = nullptr);
}
