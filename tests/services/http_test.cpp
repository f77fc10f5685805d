/*
 * Exercises a scripted HTTP double in which the test itself supplies the answers. A get() returns
 * a request handle, complete() picks the waiting request by its URL and queues an answer, and the
 * handle turns done only when the pump runs. Gets and delivered answers share one call log, so a
 * test can check their order.
 */
#include <gtest/gtest.h>

#include "platform/http/scripted_http.h"

namespace plum {
namespace {

using json = nlohmann::json;

TEST(ScriptedHttp, AnswersFromThePumpAndRecordsGetAndDone) {
    ServicePump pump;
    ScriptedHttp http(pump);
    auto info = http.get("https://h/cross/?title=plumparade", HttpKind::Text);
    auto picture = http.get("https://h/b.png", HttpKind::Picture);
    // Answered in the reverse order of the gets, so the expected log proves that done entries
    // follow the answers, not the requests.
    ASSERT_TRUE(http.complete("https://h/b.png", {0, "", "timed out"}));
    ASSERT_TRUE(http.complete("https://h/cross/?title=plumparade", {200, "a|b", ""}));
    EXPECT_FALSE(info->done());
    pump.pump();
    ASSERT_TRUE(info->done());
    EXPECT_EQ(info->result().body, "a|b");
    EXPECT_EQ(picture->result().error, "timed out");
    EXPECT_EQ(http.calls.take(), json::parse(R"([
        {"call": "get", "url": "https://h/cross/?title=plumparade", "kind": "text"},
        {"call": "get", "url": "https://h/b.png", "kind": "picture"},
        {"call": "done", "url": "https://h/b.png", "status": 0, "error": "timed out"},
        {"call": "done", "url": "https://h/cross/?title=plumparade", "status": 200}])"));
    EXPECT_FALSE(http.complete("https://h/b.png", {200, "", ""}));  // already answered
}

TEST(ScriptedHttp, ARequestReleasedBeforeItsAnswerIsNeverTouchedAgain) {
    ServicePump pump;
    ScriptedHttp http(pump);
    auto request = http.get("https://h/a", HttpKind::Text);
    ASSERT_TRUE(http.complete("https://h/a", {200, "x", ""}));
    // A weak pointer adds no owner, so its expiry shows that neither the queued answer nor the
    // pump keeps the request alive.
    std::weak_ptr<const HttpRequest> watch = request;
    request.reset();  // its owner went away mid-flight
    EXPECT_TRUE(watch.expired());
    pump.pump();
    EXPECT_EQ(http.calls.take().size(), 1u);  // the get; no done for a released request
    EXPECT_TRUE(http.inFlight().empty());
}

}  // namespace
}  // namespace plum
