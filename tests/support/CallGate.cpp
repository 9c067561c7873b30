#include "CallGate.h"

void CallGate::open() {
    if (!open_) {
        open_ = true;
        emit opened();
    }
}
