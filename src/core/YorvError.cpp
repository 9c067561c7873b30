/*
 * Turns an exception into text for the user, choosing by its dynamic type; the exception_ptr
 * overload rethrows to reach that type and then hands over to the other.
 */
#include "YorvError.h"

#include "GenericErrorDescription.h"

const char* YorvError::what() const noexcept {
    // Kept in a member because the caller gets a bare pointer, which must stay valid after this
    // call returns.
    if (what_.isEmpty()) {
        what_ = localizedErrorMessage().toUtf8();
    }
    return what_.constData();
}

QString displayMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const YorvError*>(&error)) {
        return own->localizedErrorMessage();
    }
    if (const auto* described = dynamic_cast<const GenericErrorDescription*>(&error)) {
        return described->genericDescription();
    }
    return QString::fromUtf8(error.what());
}

QString displayMessage(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return displayMessage(thrown);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
