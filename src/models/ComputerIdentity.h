#pragma once

#include "ComputerType.h"

#include <QString>

#include <optional>

// Where the firmware's (DMI) description of this computer is read; tests point it elsewhere.
QString defaultDmiDirectory();

// The running system's name and version, e.g. "Debian 12.0.0": the name, a blank and the major,
// minor and patch numbers (missing ones are 0).
QString osVersionString();
// The same text built from an OS name and its version text (for tests and odd systems).
QString formatOSVersion(const QString& name, const QString& version);

// The computer's model (DMI "product_name"), trimmed of control characters and blanks at both
// ends; none when unreadable, empty or not UTF-8.
std::optional<QString> macModelIdentifier(const QString& dmiDirectory = defaultDmiDirectory());

// The kind of this computer: a model name with a known prefix decides ("macmini", "macbook",
// "imac", "macpro", "ipad", "iphone"); otherwise the DMI chassis type (laptops, notebooks and
// convertibles are laptops, mini PCs Mac minis, servers and blades Mac Pros, tablets iPads,
// hand-helds iPhones); otherwise desktop.
ComputerType currentComputerType(const QString& dmiDirectory = defaultDmiDirectory());
// The kind for a model name alone (prefix rule); none when no prefix matches.
std::optional<ComputerType> computerTypeForModel(const QString& model);
// The kind for a DMI chassis type number; none when it tells nothing.
std::optional<ComputerType> computerTypeForChassis(int chassisType);
