#pragma once

#include <exception>

// How the device manager reads a failed request to the Orbel.

// The Orbel refused the request's session (401).
bool isUnauthorized(const std::exception_ptr& error);

// The sign-in's answer that this device user cannot sign in, now or on any retry: the refusal
// (401); an answer the error table gives for the request itself, which it does not mark critical
// (400 bad request, 404 user not found, 422); and any other 4xx but a time-out (408) or too many
// requests (429). A critical answer (500, 502, 503), a transport fault or the keyring passes.
bool makesTheUserUnusable(const std::exception_ptr& error);
