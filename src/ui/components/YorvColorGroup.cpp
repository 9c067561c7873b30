#include "YorvColorGroup.h"

namespace {
const std::pair<QPalette::ColorRole, const char*> kRoles[] = {
    {QPalette::Window, "window"},
    {QPalette::WindowText, "windowText"},
    {QPalette::Base, "base"},
    {QPalette::AlternateBase, "alternateBase"},
    {QPalette::Text, "text"},
    {QPalette::Button, "button"},
    {QPalette::ButtonText, "buttonText"},
    {QPalette::BrightText, "brightText"},
    {QPalette::Light, "light"},
    {QPalette::Midlight, "midlight"},
    {QPalette::Mid, "mid"},
    {QPalette::Dark, "dark"},
    {QPalette::Shadow, "shadow"},
    {QPalette::Highlight, "highlight"},
    {QPalette::HighlightedText, "highlightedText"},
    {QPalette::Link, "link"},
    {QPalette::LinkVisited, "linkVisited"},
    {QPalette::ToolTipBase, "toolTipBase"},
    {QPalette::ToolTipText, "toolTipText"},
    {QPalette::PlaceholderText, "placeholderText"},
};
} // namespace

std::span<const std::pair<QPalette::ColorRole, const char*>> YorvColorGroup::roles() {
    return kRoles;
}

YorvColorGroup::YorvColorGroup(QPalette::ColorGroup group, QObject* parent)
    : QObject(parent)
    , group_(group) {}

void YorvColorGroup::setPalette(const QPalette& palette) {
    palette_ = palette;
    emit changed();
}
