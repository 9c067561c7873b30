/*
 * Copies the wifi, ethernet and microsegment usb flags of the API record by position.
 */
#include "OrbelFeatures.h"

#include "APIFeatures.h"

OrbelFeatures OrbelFeatures::fromAPIFeatures(const APIFeatures& record) {
    return {record.wan.wifi, record.wan.ethernet, record.microsegment.usb};
}
