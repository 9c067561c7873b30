#pragma once

#include <QProcess>
#include <QProcessEnvironment>

// Starts the built YorvClient (ORBEL_APP_PATH) offscreen (or on another Qt platform), in the
// test's environment, its output and errors in one channel.
inline void startApp(QProcess& app, const QString& platform = QStringLiteral("offscreen")) {
    app.setProgram(QStringLiteral(ORBEL_APP_PATH));
    app.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    app.setProcessEnvironment(environment);
    app.start();
}
