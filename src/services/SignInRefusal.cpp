#include "SignInRefusal.h"

#include "GenericAPIError.h"
#include "NetworkingError.h"
#include "YorvAPIError.h"

bool isUnauthorized(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetworkingError& networking) {
        return networking.kind() == NetworkingError::Kind::unauthorized;
    } catch (...) {
        return false;
    }
}

bool makesTheUserUnusable(const std::exception_ptr& error) {
    const auto isLastingClientError = [](int status) {
        return status >= 400 && status < 500 && status != 408 && status != 429;
    };
    try {
        std::rethrow_exception(error);
    } catch (const NetworkingError& networking) {
        return networking.kind() == NetworkingError::Kind::unauthorized;
    } catch (const YorvAPIError& api) {
        return !api.critical && isLastingClientError(api.httpCode);
    } catch (const GenericAPIError& api) {
        return isLastingClientError(api.httpCode);
    } catch (...) {
        return false;
    }
}
