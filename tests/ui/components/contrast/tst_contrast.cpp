// The controls as they are drawn, light and dark: every text against what it is drawn on at least
// 4.5:1 (disabled text 3:1), spinners, symbols and a switch's handle on its track 3:1, and the
// surfaces of controls on the window's side (dark controls in a dark window). Colours are read from
// the drawn items, their opacities composed over what lies below them.
#include "Contrast.h"
#include "GalleryPalettes.h"
#include "UiEngine.h"
#include "WidgetStyle.h"
#include "YorvPalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleOptionButton>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

// Measures contrast in three ways. A QML scene is loaded under a light and a dark palette and each
// colour is read from its items and composed over what lies below it; real widgets are grabbed to
// images and scanned pixel by pixel; and the palette function is checked by calculation alone,
// with nothing drawn. In the scene test the surfaces must be composed first, from the window
// upwards, because each result is the background of the next measure. The scene test collects all
// its measures before judging them, while the other two stop at their first failing check.
Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {
// The object names are the keys controlsAreReadable looks its items up by, so renaming one here
// without changing the test aborts the run. The root rectangle paints the palette's window colour,
// which the test reads back as the lowest surface of every measure.
const char* const kControls = R"(
import QtQuick
import QtQuick.Controls
import Yorv

Rectangle {
    width: 400
    height: 800
    color: YorvStyle.palette.window

    Column {
        YorvButton { objectName: "standard button"; title: "Check for Updates" }
        YorvButton { objectName: "prominent button"; title: "Continue"; style: YorvButtonStyle.Prominent }
        YorvButton { objectName: "destructive button"; title: "Reset"; role: YorvButton.DestructiveRole }
        YorvButton { objectName: "disabled button"; title: "Code Sent"; disabled: true }
        YorvButton {
            objectName: "disabled prominent button"; title: "Continue"
            style: YorvButtonStyle.Prominent; disabled: true
        }
        YorvTextFieldStyle { objectName: "text field"; text: "name"; width: 200 }
        YorvTextFieldStyle { objectName: "placeholder"; placeholderText: "Password"; width: 200 }
        CheckBox { objectName: "check box"; text: "Remember" }
        YorvText { objectName: "secondary text"; text: "Connected"; color: YorvStyle.secondaryText }
        Rectangle {
            objectName: "selection"
            width: 200; height: 20
            color: YorvStyle.accent
            YorvText { objectName: "selected text"; text: "Connected"; color: YorvStyle.palette.highlightedText }
        }
        LoadingOverlay { objectName: "overlay"; width: 120; height: 120; message: "Sending" }
        YorvSettingsToggle { objectName: "switch off"; title: "Scan"; width: 300 }
        YorvSettingsToggle { objectName: "switch on"; title: "Scan"; width: 300; isOn: true }
    }
}
)";

// Multiplies the item's own opacity with that of each visual ancestor, since a faded parent fades
// its children too: an item at 0.5 inside a parent at 0.5 gives 0.25. A null item gives 1.
double opacityOf(const QQuickItem* item) {
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

// What an item of this colour looks like where it is drawn over below.
QColor drawn(const QQuickItem* item, QColor color, const QColor& below) {
    // The colour's own alpha and the opacity of the whole chain both count: alpha 0.5 on an item
    // at opacity 0.4 is composed as 0.2. The colour below has to be a finished one, already
    // composed over its own background.
    color.setAlphaF(float(color.alphaF() * opacityOf(item)));
    return Contrast::over(color, below);
}

// Read by property name, so one helper serves controls of different types. A property that is
// missing or holds no colour gives an invalid QColor, not an error.
QColor colorOf(const QObject* object, const char* property = "color") {
    return object->property(property).value<QColor>();
}

// Gives the item a control holds in a property such as background or contentItem, or null when
// there is none. The control keeps ownership.
QQuickItem* child(const QObject* control, const char* property) {
    return control->property(property).value<QQuickItem*>();
}

// Both colours are stored as already composed, so the loop that judges them needs no item any
// more. The minimum travels with each measure because text, disabled text and symbols have
// different limits.
struct Measure {
    QString what;
    QColor foreground;
    QColor background;
    double minimum;
};
} // namespace

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function, so the engine is configured before any component
    // is loaded with it.
    void initTestCase() { UiEngine::configure(engine_); }

    // Also serves as the data of widgetOutlinesAreSeen, so a row added here runs in both tests.
    void controlsAreReadable_data() {
        QTest::addColumn<QPalette>("desktop");
        QTest::newRow("light") << GalleryPalettes::light();
        QTest::newRow("dark") << GalleryPalettes::dark();
    }

    void controlsAreReadable() {
        QFETCH(QPalette, desktop);
        // Set before the scene is created, so its colours come from this row's palette. It stays
        // set on the application afterwards; each row therefore sets its own.
        QGuiApplication::setPalette(desktop);

        QQmlComponent component(&engine_);
        component.setData(kControls, QUrl(QStringLiteral("qrc:/tst_contrast/Controls.qml")));
        // The source is in memory, so the component is expected to be ready at once; a QML mistake
        // shows up here with its error text, before anything is created.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY(root);
        QQuickWindow window;
        // This sets the visual parent only, so the unique_ptr still owns the scene. The window is
        // declared after it and so is destroyed first, which detaches the scene before it is
        // deleted.
        qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
        window.resize(400, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto find = [&](const char* name) {
            auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
            // QVERIFY returns from the function it stands in without a value, which does not fit a
            // lambda that returns an item, so a missing item ends the program with its name.
            if (!item) {
                qFatal("no item %s", name);
            }
            return item;
        };
        // Taken from the scene's root rectangle, as that is what the controls are drawn on.
        const QColor window_ = colorOf(root.get());
        QList<Measure> measures;
        QList<QString> wrongSide;
        // Below 0.18 counts as dark, and surfaces are held to the same cut further down. Only the
        // side matters: a field at 0.05 in a window at 0.03 agrees with it, one at 0.6 does not.
        const bool darkWindow = Contrast::luminance(window_) < 0.18;

        for (const char* name : {"standard button", "prominent button", "destructive button",
                                 "disabled button", "disabled prominent button"}) {
            QQuickItem* button = find(name);
            QQuickItem* background = child(button, "background");
            QQuickItem* label = child(button, "contentItem");
            // The fill is composed over the window first and then becomes the background of the
            // label, so a translucent button is judged by the colour it ends up with.
            const QColor fill = drawn(background, colorOf(background), window_);
            // Asks the control itself and not the scene's text: a button that was meant to be
            // disabled but is not gets the stricter limit for text.
            const bool enabled = button->isEnabled();
            measures.append({QString::fromLatin1(name), drawn(label, colorOf(label), fill), fill,
                             enabled ? Contrast::kText : Contrast::kDisabledText});
            // Only the standard button is held to the window's side; the prominent, destructive
            // and disabled ones are measured for their titles alone.
            if (QByteArray(name) == "standard button" && (Contrast::luminance(fill) < 0.18) != darkWindow) {
                wrongSide << QString::fromLatin1(name);
            }
        }
        for (const char* name : {"text field", "placeholder"}) {
            QQuickItem* field = find(name);
            const QColor base =
                drawn(child(field, "background"), colorOf(child(field, "background")), window_);
            // Both colours are properties of the field itself, not of a child item. The field
            // called placeholder has no text, so its placeholder is what it shows.
            const QColor text =
                QByteArray(name) == "text field" ? colorOf(field) : colorOf(field, "placeholderTextColor");
            measures.append({QString::fromLatin1(name), drawn(field, text, base), base, Contrast::kText});
            if ((Contrast::luminance(base) < 0.18) != darkWindow) {
                wrongSide << QString::fromLatin1(name);
            }
        }
        QQuickItem* checkBox = find("check box");
        // The label lies beside the indicator with no fill of its own, so the window is its
        // background.
        QQuickItem* checkLabel = child(checkBox, "contentItem");
        measures.append({QStringLiteral("check box"), drawn(checkLabel, colorOf(checkLabel), window_),
                         window_, Contrast::kText});
        QQuickItem* secondary = find("secondary text");
        measures.append({QStringLiteral("secondary text"), drawn(secondary, colorOf(secondary), window_),
                         window_, Contrast::kText});
        // The rectangle is composed over the window before the text on it is measured, as with a
        // button's fill.
        const QColor selection = drawn(find("selection"), colorOf(find("selection")), window_);
        QQuickItem* selected = find("selected text");
        measures.append({QStringLiteral("text on a selection"), drawn(selected, colorOf(selected), selection),
                         selection, Contrast::kText});
        QList<QQuickItem*> spinners;
        for (QQuickItem* item : find("overlay")->findChildren<QQuickItem*>()) {
            // The spinner is found by its C++ class name, as it has no object name in the scene;
            // inherits also matches classes derived from it.
            if (item->inherits("QQuickBusyIndicator")) {
                spinners << item;
            }
        }
        // Exactly one is required: with none, first() below would have nothing to return, and with
        // several it would be unclear which was measured.
        QCOMPARE(spinners.size(), 1);
        QQuickItem* spinner = child(spinners.first(), "contentItem");
        measures.append({QStringLiteral("spinner"), drawn(spinner, colorOf(spinner), window_), window_,
                         Contrast::kSymbol});
        // A switch's handle against its track, off and on.
        for (const char* name : {"switch off", "switch on"}) {
            // The search starts from each switch, because both contain a track and a handle of the
            // same names and a search from the root would not tell them apart.
            auto* track = find(name)->findChild<QQuickItem*>(QStringLiteral("track"));
            auto* handle = find(name)->findChild<QQuickItem*>(QStringLiteral("handle"));
            QVERIFY(track && handle);
            const QColor trackColour = drawn(track, colorOf(track), window_);
            measures.append({QString::fromLatin1(name) + QStringLiteral(" handle"),
                             drawn(handle, colorOf(handle), trackColour), trackColour, Contrast::kSymbol});
        }

        QStringList failures;
        for (const auto& measure : measures) {
            const double ratio = Contrast::ratio(measure.foreground, measure.background);
            // The first arg call fills the three texts together, so a percent sign in one of them
            // is not taken for a later place.
            const QString line = QStringLiteral("%1: %2 on %3, %4:1 (at least %5:1)")
                                     .arg(measure.what, measure.foreground.name(), measure.background.name())
                                     .arg(ratio, 0, 'f', 2)
                                     .arg(measure.minimum);
            // Logged for passing measures too, so a run shows how close each one is to its limit.
            qInfo().noquote() << line;
            // Compares the unrounded ratio: 4.497 against a minimum of 4.5 fails, although the
            // line prints it as 4.50.
            if (ratio < measure.minimum) {
                failures << line;
            }
        }
        for (const auto& name : wrongSide) {
            failures
                << QStringLiteral("%1: its surface is not on the window's side (light or dark)").arg(name);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("\n") + failures.join(QLatin1Char('\n'))));
    }

    // The widget windows' text fields, check boxes and combo boxes (the join dialogs) show their
    // outlines, read from the drawn pixels: the most distinct pixel across the outline against the
    // window; a disabled button's title reads on the button's own fill.
    void widgetOutlinesAreSeen_data() { controlsAreReadable_data(); }

    void widgetOutlinesAreSeen() {
        QFETCH(QPalette, desktop);
        const QPalette palette = YorvPalette::fromDesktop(desktop);
        // Declared before the widgets so that it outlives them: setStyle does not take ownership,
        // and locals are destroyed in reverse order.
        WidgetStyle style;
        const QColor window = palette.color(QPalette::Window);
        // Starts at 1, the ratio of a colour with itself, and keeps the highest found. QRect's
        // bottom and right are inclusive, hence the <=: a rectangle at top 0 with height 2 covers
        // rows 0 and 1.
        const auto mostDistinct = [&](const QImage& image, const QRect& across) {
            double best = 1;
            for (int y = across.top(); y <= across.bottom(); ++y) {
                for (int x = across.left(); x <= across.right(); ++x) {
                    best = std::max(best, Contrast::ratio(image.pixelColor(x, y), window));
                }
            }
            return best;
        };
        QLineEdit field;
        QCheckBox box(QStringLiteral("Show password"));
        QComboBox picker;
        picker.addItem(QStringLiteral("WPA2/WPA3"));
        QPushButton button(QStringLiteral("Connect"));
        button.setEnabled(false);
        for (QWidget* widget : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&box),
                                static_cast<QWidget*>(&picker), static_cast<QWidget*>(&button)}) {
            widget->setStyle(&style);
            widget->setPalette(palette);
            // The widgets are never shown, so they get their size here: a hint of 80 by 24 becomes
            // 200 by 24, while a wider hint is kept.
            widget->resize(widget->sizeHint().expandedTo(QSize(200, 0)));
        }
        const QImage fieldImage = field.grab().toImage();
        // One column in the middle of the top edge, two pixels deep, so it crosses the outline
        // away from the corners.
        const double fieldOutline = mostDistinct(fieldImage, QRect(field.width() / 2, 0, 1, 2));
        QStyleOptionButton option;
        option.initFrom(&box);
        // The style is asked where it puts the indicator, since the check box is wider than it.
        // The option must first be filled from the widget, as the rectangle is worked out from it.
        const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        const QImage boxImage = box.grab().toImage();
        // Two pixels across the indicator's left edge at half its height, again away from the
        // corners.
        const double boxOutline =
            mostDistinct(boxImage, QRect(indicator.left(), indicator.center().y(), 2, 1));
        const double pickerOutline =
            mostDistinct(picker.grab().toImage(), QRect(picker.width() / 2, 0, 1, 2));
        // A disabled button's title against the fill beside it on the same row (Fusion's gradient).
        const QImage buttonImage = button.grab().toImage();
        // Scans the middle half of the button each way and compares each pixel with the one at x =
        // 4 in its row, which must lie on the fill and clear of the title. For 200 by 24 that is x
        // 50 to 149 and y 6 to 17. The highest ratio is kept, as the blended edges of letters are
        // weaker than their strokes.
        double title = 1;
        for (int y = buttonImage.height() / 4; y < buttonImage.height() * 3 / 4; ++y) {
            for (int x = buttonImage.width() / 4; x < buttonImage.width() * 3 / 4; ++x) {
                title = std::max(title,
                                 Contrast::ratio(buttonImage.pixelColor(x, y), buttonImage.pixelColor(4, y)));
            }
        }
        // Everything has been measured by now, but QVERIFY2 leaves at the first failure, so of
        // several faint parts only the first is reported.
        QVERIFY2(pickerOutline >= Contrast::kSymbol,
                 qPrintable(QStringLiteral("combo box outline %1:1").arg(pickerOutline)));
        QVERIFY2(title >= Contrast::kDisabledText,
                 qPrintable(QStringLiteral("disabled button title %1:1").arg(title)));
        QVERIFY2(fieldOutline >= Contrast::kSymbol,
                 qPrintable(QStringLiteral("text field outline %1:1").arg(fieldOutline)));
        QVERIFY2(boxOutline >= Contrast::kSymbol,
                 qPrintable(QStringLiteral("check box outline %1:1").arg(boxOutline)));
    }

    // Whatever the desktop's palette, the app's reads; what already reads is left as the desktop has it.
    void paletteFromAnyDesktop_data() {
        QTest::addColumn<QPalette>("desktop");
        QPalette washedOut = GalleryPalettes::light();
        for (const auto role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
            washedOut.setColor(QPalette::All, role, QColor(0xa0, 0xa0, 0xa0));
        }
        // The highlight changes while the text on it stays that of the light palette. The test
        // wants that text kept, so only the highlight itself can be moved to make the pair
        // readable.
        washedOut.setColor(QPalette::All, QPalette::Highlight, QColor(0x9c, 0xc8, 0xff));
        washedOut.setColor(QPalette::All, QPalette::Link, QColor(0x9c, 0xc8, 0xff));
        QPalette dim = GalleryPalettes::dark();
        dim.setColor(QPalette::All, QPalette::WindowText, QColor(0x50, 0x50, 0x50));
        // Overrides the disabled group alone; the active and inactive button texts stay those of
        // the dark palette.
        dim.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x40, 0x40, 0x40));
        dim.setColor(QPalette::All, QPalette::Highlight, QColor(0x60, 0xa0, 0xff));
        QTest::newRow("light") << GalleryPalettes::light();
        QTest::newRow("dark") << GalleryPalettes::dark();
        QTest::newRow("washed out") << washedOut;
        QTest::newRow("dim dark") << dim;
    }

    void paletteFromAnyDesktop() {
        QFETCH(QPalette, desktop);
        const QPalette palette = YorvPalette::fromDesktop(desktop);
        struct Pair {
            QPalette::ColorGroup group;
            QPalette::ColorRole text;
            QPalette::ColorRole background;
            double minimum;
        };
        // Placeholder text is listed against both the base and the window, so a single colour has
        // to read on the two. Pairs of the disabled group have their own limit.
        const Pair pairs[] = {
            {QPalette::Active, QPalette::WindowText, QPalette::Window, Contrast::kTextTuned},
            {QPalette::Active, QPalette::Text, QPalette::Base, Contrast::kTextTuned},
            {QPalette::Active, QPalette::ButtonText, QPalette::Button, Contrast::kTextTuned},
            {QPalette::Active, QPalette::PlaceholderText, QPalette::Base, Contrast::kTextTuned},
            {QPalette::Active, QPalette::PlaceholderText, QPalette::Window, Contrast::kTextTuned},
            {QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, Contrast::kTextTuned},
            {QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, Contrast::kTextTuned},
            {QPalette::Active, QPalette::Link, QPalette::Window, Contrast::kTextTuned},
            {QPalette::Inactive, QPalette::WindowText, QPalette::Window, Contrast::kTextTuned},
            {QPalette::Disabled, QPalette::WindowText, QPalette::Window, Contrast::kDisabledTextTuned},
            {QPalette::Disabled, QPalette::ButtonText, QPalette::Button, Contrast::kDisabledTextTuned},
        };
        for (const auto& pair : pairs) {
            const double ratio = Contrast::ratio(palette.color(pair.group, pair.text),
                                                 palette.color(pair.group, pair.background));
            // A ratio up to 0.01 below the minimum still passes. The message gives role and group
            // as their enum numbers.
            QVERIFY2(
                ratio >= pair.minimum - 0.01,
                qPrintable(
                    QStringLiteral("role %1 of group %2: %3:1").arg(pair.text).arg(pair.group).arg(ratio)));
        }
        // Outlines of fields and check boxes, on the window and on the base colour.
        const QColor edge = YorvPalette::edge(palette);
        // One edge colour has to serve both surfaces, and here no shortfall is allowed.
        QVERIFY(Contrast::ratio(edge, palette.color(QPalette::Active, QPalette::Window)) >=
                Contrast::kSymbol);
        QVERIFY(Contrast::ratio(edge, palette.color(QPalette::Active, QPalette::Base)) >= Contrast::kSymbol);
        // Secondary text in a menu, on the surface the widgets' style draws menus with.
        const QColor menu = palette.color(QPalette::Active, QPalette::Base).lighter(108);
        // lighter(108) multiplies the HSV value by 1.08: a base of grey 50 gives a menu of grey
        // 54, while a white base stays white.
        QVERIFY(Contrast::ratio(palette.color(QPalette::Active, QPalette::PlaceholderText), menu) >=
                Contrast::kTextTuned - 0.01);
        // A menu's inert rows (disabled: its headings and state lines) read as text there too.
        const QPalette menus = YorvPalette::forMenus(palette);
        // The menu palette is derived from the adjusted one, and its disabled group is held to the
        // limit of normal text, not to the lower one used for disabled pairs above.
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            QVERIFY(Contrast::ratio(menus.color(QPalette::Disabled, role), menu) >=
                    Contrast::kTextTuned - 0.01);
        }
        // The surfaces and the text on a selection are the desktop's.
        for (const auto role :
             {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::HighlightedText}) {
            // Exact equality, so the contrasts above have to be reached by changing the text, link
            // and highlight colours and not these four.
            QCOMPARE(palette.color(QPalette::Active, role), desktop.color(QPalette::Active, role));
        }
        // Applies only where the desktop's own window text already reaches the limit. Otherwise
        // the colour has to change, and the pairs above have checked the result.
        if (Contrast::ratio(desktop.color(QPalette::Active, QPalette::WindowText),
                            desktop.color(QPalette::Active, QPalette::Window)) >= Contrast::kTextTuned) {
            QCOMPARE(palette.color(QPalette::Active, QPalette::WindowText),
                     desktop.color(QPalette::Active, QPalette::WindowText));
        }
    }

private:
    // Shared by the rows of controlsAreReadable; as a member it outlives the component and the
    // scene each row creates with it.
    QQmlEngine engine_;
};

// Makes the application object before the tests run; the widgets need it to be a QApplication.
QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
