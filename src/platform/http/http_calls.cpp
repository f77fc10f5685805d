/*
 * Builds the values that clients put in their call logs; a result's error is included only beside
 * status 0.
 */
#include "platform/http/http_calls.h"

namespace plum {

const char* httpKindWord(HttpKind kind) {
    return kind == HttpKind::Text ? "text" : "picture";
}

nlohmann::json httpDoneJson(const std::string& url, const HttpResult& result) {
    nlohmann::json done = {{"url", url}, {"status", result.status}};
    if (result.status == 0) done["error"] = result.error;
    return done;
}

}  // namespace plum
