#pragma once

#include <QString>

// Shows user notifications on the desktop. A post with an identifier that is already shown
// replaces that notification instead of adding a second one.
class INotificationPoster {
public:
    virtual ~INotificationPoster() = default;
    // Never blocks and never throws: a notification that cannot be shown is dropped.
    virtual void post(const QString& identifier, const QString& title, const QString& body) = 0;
};
