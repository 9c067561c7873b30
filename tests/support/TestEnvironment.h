#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Points HOME and the XDG folders at a fresh temporary folder for the life of the test
// process, so tests never read or write the user's own settings, cache or keyring.
class TestEnvironment {
public:
    TestEnvironment() {
        const QString root = home_.path();
        for (const char* name : {"config", "cache", "data", "runtime"}) {
            QDir(root).mkpath(QString::fromLatin1(name));
        }
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", root.toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        if (qEnvironmentVariableIsEmpty("ORBEL_TEST_KEEP_RUNTIME_DIR")) {
            qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
        }
        QCoreApplication::setOrganizationName(QStringLiteral("Yorv"));
        QCoreApplication::setApplicationName(QStringLiteral("YorvClient"));
    }
    QString path() const { return home_.path(); }

private:
    QTemporaryDir home_;
};

// Like QTEST_MAIN / QTEST_GUILESS_MAIN, inside a private TestEnvironment.
#define ORBEL_TEST_MAIN_WITH(AppClass, TestObject)                                                           \
    int main(int argc, char* argv[]) {                                                                       \
        TestEnvironment environment;                                                                         \
        AppClass app(argc, argv);                                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#define ORBEL_TEST_MAIN(TestObject) ORBEL_TEST_MAIN_WITH(QCoreApplication, TestObject)
