#pragma once

#include <QComboBox>

// A combo box that a screen reader names by its label (the QLabel whose buddy it is, as a form's
// row gives it) or its accessible name, with the chosen item as its value. (Qt names a combo box
// on Linux by its chosen item: a screen reader said "WPA2/WPA3" where the field is "Security".)
class LabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledComboBox(QWidget* parent = nullptr);
};
