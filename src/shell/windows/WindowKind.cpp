/*
 * Maps each window kind to its fixed title, sizes and closing behaviour, and derives from a look
 * the least size its content is laid out at.
 */
#include "WindowKind.h"

WindowLook WindowLook::of(WindowKind kind) {
    switch (kind) {
    case WindowKind::protect:
        return {QStringLiteral("Threat Protection"), QSize(1000, 675), QSize(450, 600), false, true};
    case WindowKind::settings:
        return {QStringLiteral("Settings"), QSize(800, 600), QSize(), true, true};
    case WindowKind::onboarding:
        return {QStringLiteral("Yorv Setup"), QSize(500, 700), QSize(), true};
    case WindowKind::connectWifi:
        return {QStringLiteral("Connect"), QSize(420, 260), QSize(), false};
    case WindowKind::connectHiddenNetwork:
        return {QStringLiteral("Join a Hidden Network"), QSize(420, 300), QSize(), false};
    }
    // Only a value outside the enum gets here: no title, invalid sizes, both flags false.
    return {};
}

QSize WindowLook::contentSize() const {
    if (fixedSize) {
        return size;
    }
    return minimumSize.isValid() ? minimumSize : QSize(0, 0);
}
