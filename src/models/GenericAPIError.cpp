#include "GenericAPIError.h"

GenericAPIError::GenericAPIError(QString message)
    : message_(std::move(message)) {}
