#include "YorvPalette.h"

#include "Contrast.h"

namespace YorvPalette {
namespace {
struct Pair {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};

constexpr Pair kTextPairs[] = {
    {QPalette::WindowText, QPalette::Window},    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},    {QPalette::ToolTipText, QPalette::ToolTipBase},
    {QPalette::PlaceholderText, QPalette::Base}, {QPalette::Link, QPalette::Base},
    {QPalette::Link, QPalette::Window},          {QPalette::LinkVisited, QPalette::Base},
};

constexpr Pair kDisabledTextPairs[] = {
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
};

void ensure(QPalette& palette, QPalette::ColorGroup group, const Pair& pair, double minimum) {
    palette.setColor(
        group, pair.text,
        Contrast::ensured(palette.color(group, pair.text), palette.color(group, pair.background), minimum));
}

// The surface the widgets' style draws menus on: the base colour lightened by 8 %.
QColor menuSurface(const QPalette& palette, QPalette::ColorGroup group) {
    return palette.color(group, QPalette::Base).lighter(108);
}

// Secondary text (the placeholder colour) is drawn in fields, on windows and in menus; the window
// text in menus too.
void ensureOnMenus(QPalette& palette, QPalette::ColorGroup group) {
    const QColor menu = menuSurface(palette, group);
    for (const auto role : {QPalette::PlaceholderText, QPalette::WindowText}) {
        palette.setColor(group, role,
                         Contrast::ensured(palette.color(group, role), menu, Contrast::kTextTuned));
    }
    ensure(palette, group, {QPalette::PlaceholderText, QPalette::Window}, Contrast::kTextTuned);
    ensure(palette, group, {QPalette::PlaceholderText, QPalette::Base}, Contrast::kTextTuned);
}
} // namespace

QPalette fromDesktop(const QPalette& desktop) {
    QPalette palette = desktop;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& pair : kTextPairs) {
            ensure(palette, group, pair, Contrast::kTextTuned);
        }
        ensureOnMenus(palette, group);
        // The selection's text keeps its colour; the selection gives way.
        palette.setColor(group, QPalette::Highlight,
                         Contrast::ensured(palette.color(group, QPalette::Highlight),
                                           palette.color(group, QPalette::HighlightedText),
                                           Contrast::kTextTuned));
    }
    for (const auto& pair : kDisabledTextPairs) {
        ensure(palette, QPalette::Disabled, pair, Contrast::kDisabledTextTuned);
    }
    return palette;
}

QPalette forMenus(const QPalette& palette) {
    QPalette menus = palette;
    const QColor surface = menuSurface(palette, QPalette::Active);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        menus.setColor(
            QPalette::Disabled, role,
            Contrast::ensured(palette.color(QPalette::Disabled, role), surface, Contrast::kTextTuned));
    }
    return menus;
}

QColor edge(const QColor& windowText, const QColor& window, const QColor& base) {
    QColor faded = windowText;
    faded.setAlphaF(0.3F);
    return Contrast::ensured(Contrast::ensured(faded, window, Contrast::kSymbol), base, Contrast::kSymbol);
}

QColor edge(const QPalette& palette) {
    return edge(palette.color(QPalette::WindowText), palette.color(QPalette::Window),
                palette.color(QPalette::Base));
}

QColor focusEdge(const QColor& highlight, const QColor& window, const QColor& base) {
    return Contrast::ensured(Contrast::ensured(highlight, window, Contrast::kSymbolTuned), base,
                             Contrast::kSymbolTuned);
}

QColor focusEdge(const QPalette& palette) {
    return focusEdge(palette.color(QPalette::Highlight), palette.color(QPalette::Window),
                     palette.color(QPalette::Base));
}

} // namespace YorvPalette
