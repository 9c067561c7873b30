#include "YorvPalette.h"

#include "Contrast.h"

namespace YorvPalette {
namespace {
struct Pair {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};

constexpr Pair kTextPairs[] = {
    {QPalette::WindowText, QPalette::Window},  {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},  {QPalette::ToolTipText, QPalette::ToolTipBase},
    {QPalette::PlaceholderText, QPalette::Base}, {QPalette::Link, QPalette::Base},
    {QPalette::Link, QPalette::Window},        {QPalette::LinkVisited, QPalette::Base},
};

constexpr Pair kDisabledTextPairs[] = {
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
};

void ensure(QPalette& palette, QPalette::ColorGroup group, const Pair& pair, double minimum) {
    palette.setColor(group, pair.text,
                     Contrast::ensured(palette.color(group, pair.text), palette.color(group, pair.background), minimum));
}
} // namespace

QPalette fromDesktop(const QPalette& desktop) {
    QPalette palette = desktop;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& pair : kTextPairs) {
            ensure(palette, group, pair, Contrast::kText);
        }
        // The selection's text keeps its colour; the selection gives way.
        palette.setColor(group, QPalette::Highlight,
                         Contrast::ensured(palette.color(group, QPalette::Highlight),
                                           palette.color(group, QPalette::HighlightedText), Contrast::kText));
    }
    for (const auto& pair : kDisabledTextPairs) {
        ensure(palette, QPalette::Disabled, pair, Contrast::kDisabledText);
    }
    return palette;
}

} // namespace YorvPalette
