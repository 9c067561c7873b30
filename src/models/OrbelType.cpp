/*
 * Maps the model by one exact comparison, so unknown models become gateway.
 */
#include "OrbelType.h"

OrbelType orbelTypeFromModel(const QString& model) {
    return model == QLatin1String("ENDPOINT") ? OrbelType::endpoint : OrbelType::gateway;
}
