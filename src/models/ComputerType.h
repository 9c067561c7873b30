#pragma once

#include <QString>

// The kind of computer, shown as a symbol in the computers list.
enum class ComputerType { laptop, desktop, macMini, macPro, iPad, iPhone };

// The symbol name of a kind: "laptopcomputer", "desktopcomputer", "macmini", "macpro.gen1",
// "ipad", "iphone".
QString symbolName(ComputerType type);
