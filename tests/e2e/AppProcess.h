#pragma once

#include <QProcess>
#include <QProcessEnvironment>

// Starts the built YorvClient (ORBEL_APP_PATH) offscreen, in the test's environment, its output
// and errors in one channel.
inline void startApp(QProcess& app) {
    app.setProgram(QStringLiteral(ORBEL_APP_PATH));
    app.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    app.start();
}
