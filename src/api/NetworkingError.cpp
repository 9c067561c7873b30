/*
 * Turns an error's kind into two texts: a log form with the case name, and a fixed sentence that
 * leaves the message out.
 */
#include "NetworkingError.h"

namespace {
QString caseName(NetworkingError::Kind kind) {
    switch (kind) {
    case NetworkingError::Kind::unknown:
        return QStringLiteral("unknown");
    case NetworkingError::Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case NetworkingError::Kind::timedOut:
        return QStringLiteral("timedOut");
    case NetworkingError::Kind::unreachable:
        return QStringLiteral("unreachable");
    case NetworkingError::Kind::cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // when a new kind is not handled.
    return {};
}
} // namespace

// description() reads kind_ and message_, so what_ must stay declared after both: members are
// initialised in declaration order. A message passed with any kind but unknown is dropped.
NetworkingError::NetworkingError(Kind kind, QString message)
    : kind_(kind)
    , message_(kind == Kind::unknown ? std::move(message) : QString())
    , what_(description().toUtf8()) {}

QString NetworkingError::genericDescription() const {
    switch (kind_) {
    case Kind::unknown:
        return QStringLiteral("A network error occurred.");
    case Kind::unauthorized:
        return QStringLiteral("The request was not authorized.");
    case Kind::timedOut:
        return QStringLiteral("The request timed out.");
    case Kind::unreachable:
        return QStringLiteral("The network connection was lost.");
    case Kind::cancelled:
        return QStringLiteral("The request was cancelled.");
    }
    return {};
}

QString NetworkingError::description() const {
    QString text = QStringLiteral("NetworkingError.") + caseName(kind_);
    if (kind_ == Kind::unknown) {
        text += u'(' + message_ + u')';
    }
    return text;
}
