#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QQuickWindow;
class QWidget;

// A diagnostic of the windows' layout for the tour (its probe plugin installs it in the app).
// It looks for what a user sees as a broken window: a text drawn over another text or over a
// control, a text or control reaching beyond its window, a label too narrow for its one line, and
// a window wider than its screen. Each finding is one line naming the items and where they are.
namespace LayoutAudit {
// What is wrong with the window as it is laid out now (empty when nothing is).
QStringList findings(QQuickWindow& window);
QStringList findings(QWidget& window);

// Audits every window the app shows, once its frames have settled (`settleMs` after its last
// frame or layout change, or at the latest after `longestWaitMs` of frames without a pause) and
// again after each later change, and reports each finding not reported before for that window.
// `pictureAudits` run on each settled window too (a Qt Quick window or a top-level widget), just
// after it is audited (a queued call, free to grab the window); each finding is reported under the audit's
// name once the next look, `settleMs` later, finds it again: a render loop starved on a loaded machine can
// pause long enough mid-animation to look settled, and what it then shows (a text fading in) is gone a moment
// later.
struct PictureAudit {
    QString name;
    std::function<QStringList(QQuickWindow& window)> quickFindings;
    std::function<QStringList(QWidget& window)> widgetFindings;
};
void install(std::function<void(const QString& line)> report, int settleMs = 400, int longestWaitMs = 2000,
             QList<PictureAudit> pictureAudits = {});
} // namespace LayoutAudit
