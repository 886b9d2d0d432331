#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// Loads a URL synchronously (http, https, file) with libcurl: answers the body for a
// successful response (HTTP status 2xx), nothing on any failure. A time-out keeps a dead
// server from hanging the host for long.
std::optional<Data> dataWithContentsOfURL(const std::string& url, double timeoutSeconds = 15.0);
// The property list at a URL whose root is a dictionary; nothing otherwise.
std::optional<Value> dictionaryWithContentsOfURL(const std::string& url);

}  // namespace tk
