/*
 * Renders QML states to pictures and judges them by contrast and against reference pictures. run()
 * takes the registered states and the files found on disk, and render() has take() build, settle
 * and grab each selected one before it saves and compares the result. Animations follow a virtual
 * clock that settle() advances in fixed steps, so a picture does not depend on the machine's
 * speed. take() passes its contrast results on through members, which callers must reset before
 * each call. runPlanted() uses the same path to check that the contrast audit tells faint scenes
 * from mended ones.
 */
#include "Gallery.h"

#include "ContrastAudit.h"
#include "ImageComparison.h"
#include "PlantedFaults.h"
#include "VirtualAnimationClock.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QTextStream>

#include <memory>

namespace {
constexpr int kFrameMs = 16;

// One buffered stream for all messages, which is why run() and runPlanted() flush it before they
// return.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}
} // namespace

Gallery::Gallery(QQmlEngine& engine, VirtualAnimationClock& clock, Options options)
    : engine_(engine)
    , clock_(clock)
    , options_(std::move(options)) {}

// An absolute file is used as it is. Otherwise the path is built from the folder: folder "device"
// and state "Reboot" with no file name give "device/gallery/Reboot.qml" under statesRoot.
QString Gallery::qmlPath(const GalleryState& state) const {
    const QString file = state.qmlFile.isEmpty() ? state.state + QStringLiteral(".qml") : state.qmlFile;
    if (QFileInfo(file).isAbsolute()) {
        return file;
    }
    return options_.statesRoot.filePath(QStringLiteral("%1/gallery/%2").arg(state.folder, file));
}

QList<GalleryState> Gallery::states() const {
    QList<GalleryState> all = GalleryRegistration::all();
    QSet<QString> named;
    for (const auto& state : all) {
        // Canonical paths make two spellings of one file equal, so a file that a registered state
        // already uses is not listed a second time under its own name.
        named.insert(QFileInfo(qmlPath(state)).canonicalFilePath());
    }
    const auto folders = options_.statesRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const auto& folder : folders) {
        const QDir gallery(options_.statesRoot.filePath(folder + QStringLiteral("/gallery")));
        for (const auto& file : gallery.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name)) {
            if (!named.contains(file.canonicalFilePath())) {
                all.append(GalleryState{.folder = folder, .state = file.completeBaseName()});
            }
        }
    }
    return all;
}

bool Gallery::selected(const GalleryState& state) const {
    if (options_.only.isEmpty()) {
        return true;
    }
    const QString full = QStringLiteral("%1/%2").arg(state.folder, state.state);
    // Matches a whole folder or one exact "folder/state"; parts of a name do not match.
    return options_.only.contains(state.folder) || options_.only.contains(full);
}

int Gallery::run() {
    int failures = 0;
    int pictures = 0;
    for (const auto& state : states()) {
        if (selected(state)) {
            ++pictures;
            failures += render(state) ? 0 : 1;
        }
    }
    if (options_.contrast) {
        err() << QStringLiteral("contrast (%1): %2 measures; the closest to its minimum: %3\n")
                     .arg(options_.appearance, QString::number(contrastCount_), contrastLowestName_);
    }
    err() << QStringLiteral("gallery (%1): %2 pictures, %3 failed\n")
                 .arg(options_.appearance, QString::number(pictures), QString::number(failures));
    err().flush();
    // Fails when no picture was made as well, so a selection that matches nothing does not pass
    // for success.
    return failures == 0 && pictures > 0 ? 0 : 1;
}

// Lets events run before each clock step and once after the last. The time is rounded up to whole
// steps: 100 ms takes seven steps of 16 ms, 112 ms in all, and 0 only handles pending events.
void Gallery::settle(int ms) {
    for (int t = 0; t < ms; t += kFrameMs) {
        QCoreApplication::processEvents();
        clock_.advanceBy(kFrameMs);
    }
    QCoreApplication::processEvents();
}

bool Gallery::showIn(QQuickWindow& window, QQuickItem& item, QString& error) {
    // An Item without its own width or height follows its implicit size.
    const QSize size(qRound(item.width()), qRound(item.height()));
    if (size.isEmpty()) {
        error = QStringLiteral("the root item has no size (set width and height)");
        return false;
    }
    window.setColor(QGuiApplication::palette().color(QPalette::Window));
    // Sets the visual parent only. The item still belongs to the caller, who must detach it before
    // the window goes.
    item.setParentItem(window.contentItem());
    window.resize(size);
    // The pointer rests outside every window: one left over a control opens its tooltip after a
    // delay timed by the wall clock, so a picture would show it only on a slow or loaded machine.
    if (QScreen* screen = window.screen()) {
        QCursor::setPos(screen, screen->geometry().bottomRight());
    }
    window.show();
    const QDeadlineTimer exposed(5000);
    while (!window.isExposed() && !exposed.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

QImage Gallery::take(const GalleryState& state, QString& error) {
    // Declared before the component and the root, so it is destroyed after them: anything
    // prepare() parents to it outlives the items that use it.
    QObject owner;
    const QVariantMap properties = state.prepare ? state.prepare(owner) : QVariantMap{};
    QQmlComponent component(&engine_, QUrl::fromLocalFile(qmlPath(state)));
    while (component.isLoading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Qt 6.4 crashes creating a component that failed to compile: report its errors instead.
    if (!component.isReady()) {
        error = component.errorString().trimmed();
        return {};
    }
    std::unique_ptr<QObject> root(component.createWithInitialProperties(properties));
    if (!root) {
        error = component.errorString().trimmed();
        return {};
    }
    auto* item = qobject_cast<QQuickItem*>(root.get());
    // A Window as the root ends here, for example, since it is not an Item and cannot be placed in
    // another window.
    if (!item) {
        error = QStringLiteral("the root object is not an Item");
        return {};
    }
    // Layouts may change the root's implicit size while the state settles, so the state settles in
    // one window and is pictured in another of its final size.
    {
        QQuickWindow settling;
        if (!showIn(settling, *item, error)) {
            return {};
        }
        // Runs once the item is in a shown window and before settling, so whatever it changes or
        // starts has time to finish.
        if (state.ready) {
            state.ready(*root);
        }
        settle(state.settleMs);
        // One frame of the settled state before the move: a Quick 3D scene keeps the node
        // transforms of the last frame its window drew, and how many frames the settling window
        // drew depends on the machine's speed (its updates are timed by the wall clock).
        settling.grabWindow();
        item->setParentItem(nullptr);
    }
    QQuickWindow window;
    // showIn() reads the item's size again, so this window gets the size reached while settling.
    if (!showIn(window, *item, error)) {
        return {};
    }
    settle(kFrameMs * 4);
    QImage image = window.grabWindow();
    if (options_.contrast) {
        // Needs the live items as well as the picture, so it comes before the root is destroyed.
        // It also comes after the grab, so measuring the focus cannot alter the saved picture.
        measures_ = ContrastAudit::measure(window, image) + ContrastAudit::measureFocus(window, image);
        contrastPasses_ = judgeContrast(
            QStringLiteral("%1/%2-%3").arg(state.folder, state.state, options_.appearance), measures_);
    }
    item->setParentItem(nullptr);
    root.reset();
    return image;
}

bool Gallery::judgeContrast(const QString& name, const QList<ContrastMeasure>& measures) {
    bool passes = true;
    for (const ContrastMeasure& measure : measures) {
        contrastCount_ += 1;
        // Compares ratios relative to their own minimum: 3.1 against 3 (1.03) is closer than 4.8
        // against 4.5 (1.07), although 4.8 is further from 1. The value is invalid until the first
        // measure has been stored.
        if (!contrastLowest_.isValid() || measure.ratio / measure.minimum < contrastLowest_.toDouble()) {
            contrastLowest_ = measure.ratio / measure.minimum;
            contrastLowestName_ = name + QStringLiteral(": ") + measure.describe();
        }
        if (!measure.passes()) {
            err() << name << QStringLiteral(": contrast too low: ") << measure.describe() << '\n';
            // The loop goes on after a failure so that all low measures of the state are printed.
            passes = false;
        }
    }
    return passes;
}

int Gallery::runPlanted(const QDir& folder) {
    int failures = 0;
    const auto scenes = folder.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& scene : scenes) {
        // Renders each scene twice, with its "faint" property true and then false. The verdict is
        // empty when the measures are as expected for that value.
        for (const bool faint : {true, false}) {
            const GalleryState state{.folder = QStringLiteral("planted"),
                                     .state = scene.completeBaseName() +
                                              (faint ? QStringLiteral("-faint") : QStringLiteral("-mended")),
                                     .qmlFile = scene.absoluteFilePath(),
                                     .prepare = [faint](QObject&) {
                                         return QVariantMap{{"faint", faint}};
                                     }};
            const QString name =
                QStringLiteral("%1/%2-%3").arg(state.folder, state.state, options_.appearance);
            QString error;
            // take() fills this only with the contrast option on and after a successful grab, so
            // the verdict needs that option. Clearing it keeps the previous scene's measures from
            // being judged again.
            measures_.clear();
            const QImage image = take(state, error);
            if (image.isNull()) {
                err() << name << QStringLiteral(": ") << error << '\n';
                ++failures;
                continue;
            }
            options_.out.mkpath(state.folder);
            image.save(options_.out.filePath(name + QStringLiteral(".png")));
            if (const QString verdict = plantedFaultVerdict(measures_, faint); !verdict.isEmpty()) {
                err() << name << QStringLiteral(": ") << verdict << '\n';
                ++failures;
            }
        }
    }
    err() << QStringLiteral("planted faults (%1): %2 scenes, %3 failed\n")
                 .arg(options_.appearance, QString::number(scenes.size()), QString::number(failures));
    err().flush();
    // An empty folder counts as a failure, since nothing would have been checked.
    return failures == 0 && !scenes.isEmpty() ? 0 : 1;
}

bool Gallery::render(const GalleryState& state) {
    const QString name = QStringLiteral("%1/%2-%3").arg(state.folder, state.state, options_.appearance);
    QString error;
    // take() writes this only when contrast is measured; without the reset, one state's failure
    // would carry over to the next.
    contrastPasses_ = true;
    const QImage image = take(state, error);
    if (image.isNull()) {
        err() << name << QStringLiteral(": ") << (error.isEmpty() ? QStringLiteral("no picture") : error)
              << '\n';
        return false;
    }
    // judgeContrast() has already printed the reasons. The state fails here without its picture
    // being saved or compared.
    if (!contrastPasses_) {
        return false;
    }
    options_.out.mkpath(state.folder);
    const QString file = options_.out.filePath(name + QStringLiteral(".png"));
    // Saved before the comparison, so the new picture is there to look at when it differs from the
    // reference.
    if (!image.save(file)) {
        err() << name << QStringLiteral(": cannot write ") << file << '\n';
        return false;
    }
    // With no reference folder, a picture that was written is enough to pass.
    if (options_.reference.isEmpty()) {
        return true;
    }
    const QString referenceFile = QDir(options_.reference).filePath(name + QStringLiteral(".png"));
    const QImage reference(referenceFile);
    if (reference.isNull()) {
        err() << name << QStringLiteral(": no reviewed picture ") << referenceFile
              << QStringLiteral(" (run scripts/screenshots --update, then look at it)\n");
        return false;
    }
    const ImageComparison comparison = ImageComparison::compare(image, reference, options_.tolerance);
    if (!comparison.matches) {
        const QString diff = options_.out.filePath(name + QStringLiteral(".diff.png"));
        if (!comparison.differences.isNull()) {
            comparison.differences.save(diff);
        }
        err() << name << QStringLiteral(": differs from the reviewed picture: ") << comparison.reason
              << QStringLiteral(" (see ") << diff << QStringLiteral(")\n");
        return false;
    }
    return true;
}
