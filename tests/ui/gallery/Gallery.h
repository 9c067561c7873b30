#pragma once

#include "ContrastMeasure.h"
#include "GalleryState.h"
#include "ImageComparison.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class VirtualAnimationClock;

// Renders every gallery state in the application's palette to <out>/<folder>/<state>-<appearance>.png,
// and compares each picture with the reviewed one of the same name under the reference folder. One
// process pictures one appearance: Qt Quick Controls take the palette once, at start.
class Gallery {
public:
    struct Options {
        QDir statesRoot; // tests/ui: every <folder>/gallery/ below it holds states
        QDir out;
        QString reference;  // empty: no comparison
        QStringList only;   // "folder" or "folder/state"; empty: all
        QString appearance; // "light" or "dark": the name part of the pictures
        ImageComparison::Tolerance tolerance{};
        bool contrast = false; // judge each state's contrast (ContrastAudit) and fail on a low one
    };

    Gallery(QQmlEngine& engine, VirtualAnimationClock& clock, Options options);

    // Every state: the registered ones, then each QML file that no registration names.
    QList<GalleryState> states() const;
    // 0 when every picture was taken (and matched its reference), 1 otherwise.
    int run();
    // The contrast audit against the faults planted in each scene of folder (a QML file whose root
    // has `property bool faint`, and names the faint item "planted..."): drawn faint, the audit
    // must report the planted item too low; drawn mended, nothing. 0 when it does for every scene.
    int runPlanted(const QDir& folder);

private:
    bool render(const GalleryState& state);
    QImage take(const GalleryState& state, QString& error);
    bool judgeContrast(const QString& name, const QList<ContrastMeasure>& measures);
    bool showIn(QQuickWindow& window, QQuickItem& item, QString& error);
    // Lets ms of animation time pass, processing events between frames.
    void settle(int ms);
    bool selected(const GalleryState& state) const;
    QString qmlPath(const GalleryState& state) const;

    QQmlEngine& engine_;
    VirtualAnimationClock& clock_;
    Options options_;
    bool contrastPasses_ = true;
    QList<ContrastMeasure> measures_; // of the last picture taken, when judging contrast
    int contrastCount_ = 0;
    QVariant contrastLowest_; // ratio / minimum of the measure closest to failing
    QString contrastLowestName_;
};
