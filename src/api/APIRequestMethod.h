#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

// The HTTP methods of the Orbel's API. (`delete` is spelled with a trailing underscore, the
// word being taken in C++.)
enum class APIRequestMethod { get, post, delete_, patch, put, head };

// The method's name on the wire: "GET", "POST", "DELETE", "PATCH", "PUT", "HEAD".
QByteArray rawValue(APIRequestMethod method);

// The method named by exactly one of the six upper-case names, else none.
std::optional<APIRequestMethod> apiRequestMethodFromRawValue(QStringView text);
