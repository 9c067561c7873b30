#pragma once

#include "WifiNetwork.h"

#include <QList>

#include <optional>

// The groups in which the menu and the network settings list the Wi-Fi networks: the joined
// network, the saved ones, and the others with a strong or a weak signal. Nothing is sorted
// here; each list keeps the order of the networks it was built from.
struct NetworkCategories {
    std::optional<WifiNetwork> connected; // exactly as given; not looked up in the list
    QList<WifiNetwork> known;             // saved networks (with an id)
    QList<WifiNetwork> unknownStrong;     // unsaved, best access point excellent or good
    QList<WifiNetwork> unknownWeak;       // unsaved, best access point poor or terrible, or none

    // Networks that have a connected access point, and nameless ones (isNamelessSsid: a hidden
    // network's beacon, joined by name through the hidden-network dialog), are left out of all
    // three lists.
    static NetworkCategories make(std::optional<WifiNetwork> connection, const QList<WifiNetwork>& networks);
    static const NetworkCategories& empty();
};
