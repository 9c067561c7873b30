/*
 * Stores the failed status and the finished message, which localizedErrorMessage returns
 * unchanged.
 */
#include "GenericAPIError.h"

GenericAPIError::GenericAPIError(QString message, int httpCode)
    : httpCode(httpCode)
    , message_(std::move(message)) {}
