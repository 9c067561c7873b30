#pragma once

// Whether a request carries a JSON body (`json`) or none (`empty`).
enum class APIRequestBodyType { json, empty };
