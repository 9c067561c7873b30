/*
 * Keeps registrations in a function-local static, built on first use, so namespace-scope
 * registrations work in any initialisation order.
 */
#include "GalleryState.h"

namespace {
QList<GalleryState>& registry() {
    static QList<GalleryState> states;
    return states;
}
} // namespace

GalleryRegistration::GalleryRegistration(GalleryState state) {
    registry().append(std::move(state));
}

const QList<GalleryState>& GalleryRegistration::all() {
    return registry();
}
