#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QPalette>

#include <span>
#include <utility>

// One colour group (active or disabled) of the app's palette, for the screens: a property per
// role, named as Qt Quick's palettes name them.
class YorvColorGroup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A group of ControlPalette")
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor windowText READ windowText NOTIFY changed)
    Q_PROPERTY(QColor base READ base NOTIFY changed)
    Q_PROPERTY(QColor alternateBase READ alternateBase NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor button READ button NOTIFY changed)
    Q_PROPERTY(QColor buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor highlightedText READ highlightedText NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor toolTipBase READ toolTipBase NOTIFY changed)
    Q_PROPERTY(QColor toolTipText READ toolTipText NOTIFY changed)

public:
    YorvColorGroup(QPalette::ColorGroup group, QObject* parent);

    // Every role a Qt Quick palette has, with its property name there.
    static std::span<const std::pair<QPalette::ColorRole, const char*>> roles();

    void setPalette(const QPalette& palette);

    QColor window() const { return color(QPalette::Window); }
    QColor windowText() const { return color(QPalette::WindowText); }
    QColor base() const { return color(QPalette::Base); }
    QColor alternateBase() const { return color(QPalette::AlternateBase); }
    QColor text() const { return color(QPalette::Text); }
    QColor button() const { return color(QPalette::Button); }
    QColor buttonText() const { return color(QPalette::ButtonText); }
    QColor highlight() const { return color(QPalette::Highlight); }
    QColor highlightedText() const { return color(QPalette::HighlightedText); }
    QColor placeholderText() const { return color(QPalette::PlaceholderText); }
    QColor link() const { return color(QPalette::Link); }
    QColor toolTipBase() const { return color(QPalette::ToolTipBase); }
    QColor toolTipText() const { return color(QPalette::ToolTipText); }

signals:
    void changed();

private:
    QColor color(QPalette::ColorRole role) const { return palette_.color(group_, role); }

    QPalette::ColorGroup group_;
    QPalette palette_;
};
