// The contrast audit of widget windows against planted faults: each scene is a small window with
// one faint thing in it (the widget named "planted..."), drawn faint and mended, in the palette
// named by --appearance. Run through tests/ui/gallery/run-gallery (Xvfb, the fixed fonts, light
// and dark). Fails when the audit misses a planted fault or finds one in a mended scene.
#include "Contrast.h"
#include "ContrastAudit.h"
#include "GalleryPalettes.h"
#include "PlantedFaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QTextStream>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {
QColor faintOn(const QColor& background, const QColor& ink, double amount) {
    // Moves each channel from background towards ink by amount, dropping the fraction. From white
    // to black, 0.1 gives 255 - 25.5 = 229.5, so 229; an amount of 0 is the background and 1 the
    // ink.
    const auto channel = [&](int a, int b) { return int(a + (b - a) * amount); };
    return QColor(channel(background.red(), ink.red()), channel(background.green(), ink.green()),
                  channel(background.blue(), ink.blue()));
}

// A control's outline on the window: hardly there, or in the window's text colour.
QString outline(bool faint, const QPalette& palette) {
    // The result is a "#rrggbb" name, ready to be put into a style sheet.
    return (faint ? faintOn(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.1)
                  : palette.color(QPalette::WindowText))
        .name();
}

// A round symbol drawn by a widget of its own: a disc, and a check mark on it (or the disc alone).
class Badge : public QWidget {
public:
    Badge(QColor disc, QColor mark, QWidget* parent)
        : QWidget(parent)
        , disc_(disc)
        , mark_(mark) {
        // The check mark's points in paintEvent() are laid out for this size. A smaller badge has
        // to set its own size afterwards and go without a mark, as the dot scene does.
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc_);
        // The half pixel inset keeps the smoothed rim within the widget; a 20 px badge gets a disc
        // 19 px across.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // An invalid colour means no mark: the disc alone is then the symbol.
        if (mark_.isValid()) {
            painter.setPen(QPen(mark_, 2.5));
            painter.drawPolyline(QPolygonF({{5, 10}, {9, 14}, {15, 6}}));
        }
    }

private:
    QColor disc_;
    QColor mark_;
};

// One planted fault in its two forms. The widget's object name has to contain "planted", since the
// audit puts that name into the measure's item and plantedFaultVerdict() looks for the word there.
struct Scene {
    QString name;
    // The window, drawn faint or mended; what it draws in the application's palette.
    std::function<std::unique_ptr<QWidget>(bool faint, const QPalette& palette)> make;
};

// Takes over content: it becomes a child of the window and is deleted with it, so a scene must not
// delete it or keep it longer than the window. The 12 px margin leaves window background around
// the control for the audit to read as its surroundings.
std::unique_ptr<QWidget> windowWith(QWidget* content) {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(12, 12, 12, 12);
    content->setParent(window.get());
    layout->addWidget(content);
    return window;
}

const QList<Scene>& scenes() {
    // Built once, on the first call, but it holds only names and functions; the widgets are made
    // when make() is called, which needs the QApplication to exist.
    static const QList<Scene> all = {
        {QStringLiteral("faint-label"),
         [](bool faint, const QPalette& palette) {
             auto* label = new QLabel(QStringLiteral("Other Networks"));
             label->setObjectName(QStringLiteral("plantedLabel"));
             QPalette own = palette;
             // Only the text colour differs between the two forms. With black on white, 0.4 gives
             // a grey of 153.
             own.setColor(QPalette::WindowText, faint ? faintOn(palette.color(QPalette::Window),
                                                                palette.color(QPalette::WindowText), 0.4)
                                                      : palette.color(QPalette::WindowText));
             label->setPalette(own);
             return windowWith(label);
         }},
        {QStringLiteral("faint-outline"),
         [](bool faint, const QPalette& palette) {
             auto* field = new QLineEdit(QStringLiteral("Attic"));
             field->setObjectName(QStringLiteral("plantedField"));
             // The fill is the window's own colour, so nothing but the 1 px outline sets the field
             // apart and the edge measure depends on it. The text keeps its full colour, leaving
             // the outline as the only planted fault.
             field->setStyleSheet(
                 QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; color: %3; }")
                     .arg(outline(faint, palette), palette.color(QPalette::Window).name(),
                          palette.color(QPalette::Text).name()));
             return windowWith(field);
         }},
        {QStringLiteral("faint-placeholder"),
         [](bool faint, const QPalette& palette) {
             auto* field = new QLineEdit;
             field->setObjectName(QStringLiteral("plantedPlaceholder"));
             field->setPlaceholderText(QStringLiteral("Password"));
             field->setFrame(false); // the frame is another scene's
             QPalette own = palette;
             const QColor base = palette.color(QPalette::Base);
             // Even the mended placeholder stays a little short of the text colour. With black on
             // white, 0.45 gives a grey of 140 and 0.9 one of 25.
             own.setColor(QPalette::PlaceholderText,
                          faintOn(base, palette.color(QPalette::Text), faint ? 0.45 : 0.9));
             field->setPalette(own);
             return windowWith(field);
         }},
        {QStringLiteral("faint-check-box"),
         [](bool faint, const QPalette& palette) {
             auto* box = new QCheckBox(QStringLiteral("Show password"));
             box->setObjectName(QStringLiteral("plantedCheckBox"));
             // As with the field, the indicator is filled with the window's colour, so only its
             // outline shows where it is. The label's colour is set outright and is the same in
             // both forms.
             box->setStyleSheet(QStringLiteral("QCheckBox { color: %3; } QCheckBox::indicator { width: 13px; "
                                               "height: 13px; border: 1px solid %1; background: %2; }")
                                    .arg(outline(faint, palette), palette.color(QPalette::Window).name(),
                                         palette.color(QPalette::WindowText).name()));
             return windowWith(box);
         }},
        {QStringLiteral("unseen-focus"),
         [](bool faint, const QPalette& palette) {
             // A check box focused from the keyboard: its focus drawn as its unfocused edge, or a
             // ring two pixels wide in the window's text colour.
             auto* box = new QCheckBox(QStringLiteral("Show password"));
             box->setObjectName(QStringLiteral("plantedFocus"));
             const QString text = palette.color(QPalette::WindowText).name();
             // At 0.6 the unfocused edge is well clear of the window, unlike the 0.1 of a faint
             // outline(): what this scene plants is the focus, not the edge.
             const QString edge =
                 faintOn(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.6).name();
             // In the faint form the :focus rule repeats the normal border exactly, so focused and
             // unfocused drawings are alike and the audit finds no ring. The mended form changes
             // both the width and the colour.
             box->setStyleSheet(
                 QStringLiteral("QCheckBox { color: %3; } QCheckBox::indicator { width: 13px; "
                                "height: 13px; border: 1px solid %1; background: %2; } "
                                "QCheckBox::indicator:focus { border: %4; }")
                     .arg(edge, palette.color(QPalette::Base).name(), text,
                          faint ? QStringLiteral("1px solid ") + edge : QStringLiteral("2px solid ") + text));
             auto window = windowWith(box);
             // Called once the box is in its window and before that is shown: the window remembers
             // it as its focusWidget(), which main() checks in order to wait for the real focus.
             box->setFocus();
             return window;
         }},
        {QStringLiteral("faint-symbol-on-its-disc"),
         [](bool faint, const QPalette& palette) {
             Q_UNUSED(palette)
             auto* badge =
                 new Badge(Qt::white, faint ? QColor(0xfa, 0xfa, 0xfa) : QColor(0x1b, 0x6b, 0x2c), nullptr);
             badge->setObjectName(QStringLiteral("plantedBadge"));
             auto window = windowWith(badge);
             QPalette dark = window->palette();
             dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20)); // the disc stands out of its window
             window->setPalette(dark);
             return window;
         }},
        {QStringLiteral("faint-dot"),
         [](bool faint, const QPalette& palette) {
             const QColor window = palette.color(QPalette::Window);
             // The disc alone, with no mark, has to be judged against the window around it. On a
             // white window with black text, the faint dot is a grey of 204.
             auto* dot = new Badge(faint ? faintOn(window, palette.color(QPalette::WindowText), 0.2)
                                         : palette.color(QPalette::WindowText),
                                   QColor(), nullptr);
             // Overrides the 20 px set by the constructor; at 10 px the dot is still large enough
             // for the audit to take it as an icon.
             dot->setFixedSize(10, 10);
             dot->setObjectName(QStringLiteral("plantedDot"));
             return windowWith(dot);
         }},
    };
    return all;
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    // Events are handled for at least ms milliseconds, so that showing, layout and painting are
    // done before a grab. processEvents() returns early when nothing is waiting, so the loop goes
    // round until the time is up.
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// A menu with a faint row, or a faint inert row (a heading, which does nothing: disabled, drawn at
// 3.6:1, read as text all the same): the menu's own rows, as the tray's menu draws them.
int checkMenu(bool faint, bool inert, const QPalette& palette, QTextStream& err, const QString& appearance) {
    QMenu menu;
    menu.setObjectName(QStringLiteral("plantedMenu"));
    QPalette own = palette;
    const QColor surface = palette.color(QPalette::Base).lighter(108); // what the style draws menus on
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // The active colours are made faint only for the enabled row. The disabled ones are set in
        // each case, but only the heading draws with them.
        if (faint && !inert) {
            own.setColor(role,
                         faintOn(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.4));
        }
        own.setColor(QPalette::Disabled, role,
                     faint ? Contrast::ensured(surface, surface, 3.6)
                           : Contrast::ensured(surface, surface, 5));
    }
    menu.setPalette(own);
    // The word "planted" has to be in the action's text: the audit names a menu's row by that
    // text, not by the menu's object name.
    menu.addAction(inert ? QStringLiteral("planted heading") : QStringLiteral("planted row"))
        ->setEnabled(!inert);
    // popup() returns at once, unlike exec(), so the open menu can be settled and grabbed from
    // here.
    menu.popup(QPoint(100, 100));
    settle(150);
    // Each call checks one form and gives 1 for a wrong verdict and 0 otherwise, which main() adds
    // to its failures.
    const QString verdict = plantedFaultVerdict(
        ContrastAudit::measure(static_cast<const QWidget&>(menu), menu.grab().toImage()), faint);
    menu.hide();
    if (!verdict.isEmpty()) {
        err << "planted/menu-" << (inert ? "heading-" : "row-") << (faint ? "faint" : "mended") << '-'
            << appearance << ": " << verdict << '\n';
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption appearance(QStringLiteral("appearance"), QStringLiteral("light or dark."),
                                        QStringLiteral("name"), QStringLiteral("light"));
    parser.addOption(appearance);
    parser.process(app);
    // Any name other than "dark" selects the light palette, while the messages print the name as
    // it was given.
    const QString appearanceName = parser.value(appearance);
    // Style, palette and font are set before any scene is made, so the same scene is drawn alike
    // whatever the desktop's settings. At 13 px the font is below the large text sizes, so the
    // scenes' texts are held to the ordinary minimum.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette palette =
        appearanceName == QStringLiteral("dark") ? GalleryPalettes::dark() : GalleryPalettes::light();
    QApplication::setPalette(palette);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    QTextStream err(stderr);
    int failures = 0;
    for (const Scene& scene : scenes()) {
        for (const bool faint : {true, false}) {
            // Each form gets a new window, deleted at the end of its turn, so no focus or palette
            // carries over to the next.
            const std::unique_ptr<QWidget> window = scene.make(faint, palette);
            window->setWindowTitle(scene.name);
            window->show();
            // Set here when the scene itself asked for the focus. The wait ends after 5 seconds at
            // the latest, and the scene is then measured as it stands.
            if (QWidget* focused = window->focusWidget()) {
                // The scene's focused control, in the active window, focused from the keyboard.
                window->activateWindow();
                QElapsedTimer waited;
                waited.start();
                while (!focused->hasFocus() && waited.elapsed() < 5000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                }
                // Without this attribute initFrom() leaves out State_KeyboardFocusChange, and the
                // audit would pass over the check box's focus ring.
                window->setAttribute(Qt::WA_KeyboardFocusChange); // as once a Tab moved the focus
            }
            settle(150);
            const QList<ContrastMeasure> measures = ContrastAudit::measure(*window, window->grab().toImage());
            const QString name =
                QStringLiteral("planted/%1-%2-%3")
                    .arg(scene.name, faint ? QStringLiteral("faint") : QStringLiteral("mended"),
                         appearanceName);
            // Failing measures are printed for both forms. In a faint scene they are expected and
            // do not count; only the verdict below adds to failures.
            for (const ContrastMeasure& measure : measures) {
                if (!measure.passes()) {
                    err << name << ": contrast too low: " << measure.describe() << '\n';
                }
            }
            if (const QString verdict = plantedFaultVerdict(measures, faint); !verdict.isEmpty()) {
                err << name << ": " << verdict << '\n';
                ++failures;
            }
        }
    }
    // The menu is checked as an enabled row and as a disabled heading, each faint and mended.
    for (const bool inert : {false, true}) {
        failures += checkMenu(true, inert, palette, err, appearanceName) +
                    checkMenu(false, inert, palette, err, appearanceName);
    }
    // The two menu kinds are added to the seven listed scenes, giving 9. Failures are counted per
    // drawn form, so there can be up to 18 of them.
    err << "planted widget faults (" << appearanceName << "): " << scenes().size() + 2 << " scenes, "
        << failures << " failed\n";
    // The exit code tells the caller whether every form got the right verdict.
    return failures == 0 ? 0 : 1;
}
