#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;

// A state of the screenshot gallery that needs C++: test doubles, a view model, initial properties.
// Register one at namespace scope in a .cpp file of tests/ui/<folder>/gallery/:
//
//     static const GalleryRegistration connected({
//         .folder = "device",
//         .state = "InfoConnected",
//         .qmlFile = "DeviceInfo.qml", // in the same folder; default: state + ".qml"
//         .prepare = [](QObject& owner) {
//             auto* manager = new MockDeviceManager(&owner);
//             return QVariantMap{{"deviceManager", QVariant::fromValue(manager)}};
//         },
//     });
//
// A QML file named by a registration is rendered only through its registrations; every other QML
// file of a gallery folder is a state of its own, named after the file, without C++ setup.
struct GalleryState {
    QString folder;
    QString state;
    QString qmlFile = {};
    // Creates what the state needs, owned by owner (deleted after the state's picture is taken), and
    // returns the initial properties of the QML root object (its required properties, for example).
    std::function<QVariantMap(QObject& owner)> prepare = {};
    // Runs once the root object exists, before the state settles (for example to start a flow).
    std::function<void(QObject& root)> ready = {};
    // Animation time, in ms, that passes before the picture is taken. Animations run on a virtual
    // clock, so pictures do not depend on the machine's speed; events are processed in between.
    int settleMs = 600;
};

class GalleryRegistration {
public:
    explicit GalleryRegistration(GalleryState state);

    static const QList<GalleryState>& all();
};
