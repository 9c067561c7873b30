// Launch at login through the XDG autostart entry: status per entry content, the written entry,
// the program it names (the installed one when running it), a missing or read-only folder, and the
// hiding entry over a system-wide one.
#include "AutostartManager.h"
#include "SystemTaskError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the parent folder first, so an entry can be written into a config folder that does not
// exist yet. A failing QVERIFY returns from this helper only: the test is marked as failed, but
// its caller runs on.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as empty, so a missing entry fails a caller's contains()
// check.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAutostartManager : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // Points both the user's config folder and the only system-wide one into root_, so the entries
    // of the desktop session running the test play no part. The default running and installed
    // programs differ in name, so a test that cares which one is written has to pass its own
    // paths.
    AutostartManager manager(const QString& executable = QStringLiteral("/usr/bin/yorv-client"),
                             const QString& installed = QStringLiteral("/usr/bin/YorvClient")) const {
        return AutostartManager(QStringLiteral("YorvClient"), executable,
                                {root_.filePath(QStringLiteral("home-config")),
                                 {root_.filePath(QStringLiteral("etc-xdg"))},
                                 installed});
    }

private slots:
    // Qt Test runs this after each test function and each data row. Without it an entry left by
    // one row would turn the "missing" row into an enabled one, and a link from an earlier row
    // would keep QFile::link from making a new one. root_ itself stays for the next test.
    void cleanup() {
        QDir(root_.filePath(QStringLiteral("programs"))).removeRecursively();
        QDir(root_.filePath(QStringLiteral("home-config"))).removeRecursively();
        QDir(root_.filePath(QStringLiteral("etc-xdg"))).removeRecursively();
    }

    void statusFollowsTheEntry_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("plain entry") << QByteArray("[Desktop Entry]\nType=Application\nExec=x\n") << true;
        QTest::newRow("Hidden=true") << QByteArray("[Desktop Entry]\nHidden=true\nExec=x\n") << false;
        QTest::newRow("Hidden=false") << QByteArray("[Desktop Entry]\nHidden=false\nExec=x\n") << true;
        QTest::newRow("GNOME disabled")
            << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n") << false;
        // Hidden=true stands under [Desktop Action a] here, so a lookup that ignores groups would
        // wrongly report the entry as disabled.
        QTest::newRow("key of another group")
            << QByteArray("[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n") << true;
        // A file that exists is not enough: without a [Desktop Entry] group it counts as disabled.
        QTest::newRow("not a desktop entry") << QByteArray("garbage\n\x01\x02") << false;
    }
    void statusFollowsTheEntry() {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        const AutostartManager autostart = manager();
        // Empty content stands for no file at all, not for an empty one.
        if (!content.isEmpty()) {
            writeFile(autostart.entryPath(), content);
        }
        QCOMPARE(autostart.isEnabled(), enabled);
    }

    void registerWritesAQuotedExecIntoAMissingFolder() {
        // The space needs the quotes around the path, the dollar sign needs escaping inside them,
        // and home-config does not exist at this point, so setEnabled has to create the folders.
        AutostartManager autostart = manager(QStringLiteral("/opt/Yorv Client/bin/yorv$client"));
        autostart.setEnabled(true);
        QVERIFY(autostart.isEnabled());
        const QByteArray text = readFile(autostart.entryPath());
        QVERIFY(text.contains("Type=Application\n"));
        // In the file this reads yorv\\$client, with two backslashes. Quoting an Exec argument
        // turns $ into \$, and the escaping of string values in a desktop entry then doubles that
        // backslash.
        QVERIFY2(text.contains("Exec=\"/opt/Yorv Client/bin/yorv\\\\$client\"\n"), text.constData());
        // With no system-wide entry to hide, disabling deletes the user's file.
        // unregisterHidesASystemEntry covers the other case.
        autostart.setEnabled(false);
        QVERIFY(!QFile::exists(autostart.entryPath()));
        QVERIFY(!autostart.isEnabled());
    }

    void execValueEscapes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "/usr/bin/a"
                               << "\"/usr/bin/a\"";
        // The path /a"b becomes "/a\\"b" in the file: one backslash from quoting, doubled by the
        // string escaping.
        QTest::newRow("quote") << "/a\"b"
                               << "\"/a\\\\\"b\"";
        // A single backslash ends up as four: quoting makes it two, and the string escaping
        // doubles each of these.
        QTest::newRow("backslash") << "/a\\b"
                                   << "\"/a\\\\\\\\b\"";
        // A lone percent sign starts a field code such as %f in an Exec line, so a literal one is
        // written twice. The backslash steps do not touch it.
        QTest::newRow("percent") << "/a%b"
                                 << "\"/a%%b\"";
    }
    void execValueEscapes() {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QCOMPARE(AutostartManager::execValue(path), value);
    }

    // "<root>" stands for a temporary folder holding an installed program "<root>/usr/bin/YorvClient"
    // and a link "<root>/link" to it.
    void execNamesTheInstalledProgramWhenRunningIt_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("exec");
        QTest::newRow("installed") << "<root>/usr/bin/YorvClient"
                                   << "<root>/usr/bin/YorvClient"
                                   << "<root>/usr/bin/YorvClient";
        // The entry must name the link's target, so it keeps working when the link goes away.
        QTest::newRow("link to the installed") << "<root>/link"
                                               << "<root>/usr/bin/YorvClient"
                                               << "<root>/usr/bin/YorvClient";
        // The running program's path is unknown here, and the installed path alone decides.
        QTest::newRow("replaced by an update, path gone") << ""
                                                          << "/usr/bin/YorvClient"
                                                          << "/usr/bin/YorvClient";
        // Linux adds " (deleted)" to the path of a running program whose file was removed or
        // replaced. Written as it is, the entry would name a file that does not exist.
        QTest::newRow("replaced by an update, deleted") << "/usr/bin/YorvClient (deleted)"
                                                        << "/usr/bin/YorvClient"
                                                        << "/usr/bin/YorvClient";
        // The file name equals the installed one, but the folder differs. Comparing names only
        // would make a development build register the installed program.
        QTest::newRow("build tree") << "/work/build/src/app/YorvClient"
                                    << "/usr/bin/YorvClient"
                                    << "/work/build/src/app/YorvClient";
        QTest::newRow("unpacked elsewhere") << "<root>/unpacked/usr/bin/YorvClient"
                                            << "<root>/usr/bin/YorvClient"
                                            << "<root>/unpacked/usr/bin/YorvClient";
        QTest::newRow("nothing known") << ""
                                       << ""
                                       << "";
    }
    void execNamesTheInstalledProgramWhenRunningIt() {
        QFETCH(QString, running);
        QFETCH(QString, installed);
        QFETCH(QString, exec);
        const QString root = root_.filePath(QStringLiteral("programs"));
        writeFile(root + QStringLiteral("/usr/bin/YorvClient"), "program");
        QFile::link(root + QStringLiteral("/usr/bin/YorvClient"), root + QStringLiteral("/link"));
        // replace() changes the fetched strings in place, which is fine because QFETCH made local
        // copies. Rows without "<root>" pass through unchanged.
        AutostartManager autostart = manager(running.replace(QStringLiteral("<root>"), root),
                                             installed.replace(QStringLiteral("<root>"), root));
        // With neither path known there is nothing to start, so enabling must throw and leave the
        // status disabled.
        if (exec.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(SystemTaskError, autostart.setEnabled(true));
            QVERIFY(!autostart.isEnabled());
            return;
        }
        autostart.setEnabled(true);
        const QByteArray text = readFile(autostart.entryPath());
        // The closing quote and the newline pin the end of the path, so a leftover " (deleted)"
        // would not match. The path is expected unescaped, which holds as long as the temporary
        // folder's path has no character that execValue escapes.
        const QByteArray line = "Exec=\"" + exec.replace(QStringLiteral("<root>"), root).toUtf8() + "\"\n";
        QVERIFY2(text.contains(line), text.constData());
    }

    void unsafePathIsRefused() {
        // A line break would end the Exec line early and turn the rest of the path into a line of
        // its own in the entry.
        AutostartManager autostart = manager(QStringLiteral("/opt/a\nb"));
        QVERIFY_THROWS_EXCEPTION(SystemTaskError, autostart.setEnabled(true));
        QVERIFY(!QFile::exists(autostart.entryPath()));
    }

    void unwritableFolderFails() {
        // A file where the autostart folder belongs: no user, root included, can write there.
        AutostartManager autostart = manager();
        // writeFile creates home-config and then puts a plain file where its autostart folder
        // would go, so neither creating the folder nor writing the entry can succeed.
        writeFile(QFileInfo(autostart.entryPath()).absolutePath(), "not a folder");
        try {
            autostart.setEnabled(true);
            // Reached only when setEnabled did not throw. QFAIL returns from the test, so the
            // checks below are skipped.
            QFAIL("no error");
        } catch (const SystemTaskError& error) {
            // The exception is caught by hand to look at its message, which has to mention the
            // autostart path that failed.
            QVERIFY(error.message().contains(QStringLiteral("autostart")));
        }
        QVERIFY(!autostart.isEnabled());
    }

    void unregisterHidesASystemEntry() {
        AutostartManager autostart = manager();
        // The file name matches that of the user's entry. In XDG autostart, an entry in the user's
        // folder takes precedence over a system-wide one of the same name.
        writeFile(root_.filePath(QStringLiteral("etc-xdg/autostart/YorvClient.desktop")),
                  "[Desktop Entry]\nType=Application\nExec=/usr/bin/yorv-client\n");
        autostart.setEnabled(true);
        // Deleting the user's file would bring the system-wide entry back into force. Disabling
        // therefore has to leave a file behind that says Hidden=true, in place of the one just
        // written by enabling.
        autostart.setEnabled(false);
        QVERIFY(QFile::exists(autostart.entryPath()));
        QVERIFY(readFile(autostart.entryPath()).contains("Hidden=true"));
        QVERIFY(!autostart.isEnabled());
    }
};

QTEST_GUILESS_MAIN(TestAutostartManager)
#include "tst_autostartmanager.moc"
