#pragma once
// How every HTTP client writes its calls into its call log, so the real client and its test
// double record the same "get" {"url", "kind"} and "done" {"url", "status"[, "error"]}.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/http/http_client.h"

namespace plum {

// "text" or "picture".
const char* httpKindWord(HttpKind kind);
// The "done" call's arguments for a finished request.
nlohmann::json httpDoneJson(const std::string& url, const HttpResult& result);

}  // namespace plum
