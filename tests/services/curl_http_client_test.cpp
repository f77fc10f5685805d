// The libcurl client against a local HTTPS server: answers and statuses, trust, limits,
// timeouts, redirects, and requests released mid-flight, with the pump running throughout.
#include "platform/http/curl_http_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "local_https.h"
#include "runtime/service_pump.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum::test {
namespace {

using namespace std::chrono_literals;

class CurlClient : public ::testing::Test {
protected:
    std::unique_ptr<CurlHttpClient> makeClient(CurlHttpOptions options = {}) {
        if (options.caFile.empty()) options.caFile = server.caFile;
        return std::make_unique<CurlHttpClient>(pump, options);
    }

    // Pumps like frames do, until the request is done or `limit` of wall time passes.
    // Counts the pumps, so a test can see that frames went on meanwhile.
    bool pumpUntilDone(const HttpRequest& request, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!request.done() && std::chrono::steady_clock::now() < deadline) {
            pump.pump();
            ++pumps;
            std::this_thread::sleep_for(1ms);
        }
        return request.done();
    }

    ServicePump pump;
    LocalHttps server;
    long pumps = 0;
};

TEST_F(CurlClient, DeliversTheBodyAndStatusAndRecordsGetAndDone) {
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a|b", "text/plain");
    });
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.start();
    auto client = makeClient();
    auto ok = client->get(server.origin + "/hello", HttpKind::Text);
    auto missing = client->get(server.origin + "/missing", HttpKind::Picture);
    EXPECT_FALSE(ok->done());  // nothing happens before the pump runs
    ASSERT_TRUE(pumpUntilDone(*ok));
    ASSERT_TRUE(pumpUntilDone(*missing));
    EXPECT_EQ(ok->result().status, 200);
    EXPECT_EQ(ok->result().body, "a|b");
    EXPECT_EQ(missing->result().status, 404);

    const auto calls = client->calls().take();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], (nlohmann::json{
                            {"call", "get"}, {"url", server.origin + "/hello"}, {"kind", "text"}}));
    EXPECT_EQ(calls[1]["kind"], "picture");
    EXPECT_EQ(calls[2]["call"], "done");
    EXPECT_EQ(client->transfers(), 0u);  // finished transfers are released
}

TEST_F(CurlClient, RefusesAServerItsAuthoritiesDoNotVouchFor) {
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    server.start();
    CurlHttpOptions systemOnly;
    systemOnly.caFile = "/nonexistent/ca.pem";
    auto client = makeClient(systemOnly);
    EXPECT_FALSE(client->extraAuthoritiesLoaded());
    auto request = client->get(server.origin + "/hello", HttpKind::Text);
    ASSERT_TRUE(pumpUntilDone(*request));
    EXPECT_EQ(request->result().status, 0);
    EXPECT_TRUE(request->result().body.empty());
    EXPECT_FALSE(request->result().error.empty());
    const auto calls = client->calls().take();
    EXPECT_EQ(calls.back()["status"], 0);
    EXPECT_TRUE(calls.back().contains("error"));
}

// A FIFO named as the authorities file would hold the loading of the web client, and so
// every request and the program's end, until something wrote into it: it is passed by as
// unreadable, and the request is answered.
TEST_F(CurlClient, AnAuthoritiesFileThatIsAFifoIsPassedByWithoutWaiting) {
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    server.start();
    TempFolder dir;
    const auto fifo = dir.path() / "ca.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CurlHttpOptions options;
    options.caFile = fifo;
    bool toldUnreadable = false;
    options.unreadableCaFile = [&] { toldUnreadable = true; };
    auto client = makeClient(options);
    auto request = client->get(server.origin + "/hello", HttpKind::Text);
    const bool answered = pumpUntilDone(*request);
    if (!answered) {
        // Lets a loader stuck in opening the FIFO go, so the failure is reported, not hung.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    ASSERT_TRUE(answered);
    EXPECT_TRUE(toldUnreadable);
    EXPECT_EQ(request->result().status, 0);  // the test server's authority is not trusted
    EXPECT_TRUE(request->result().body.empty());
}

struct LimitCase {
    const char* what;
    HttpKind kind;
    std::size_t bytes;
    bool arrives;
};

class BodyLimit : public CurlClient, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(BodyLimit, FailsABodyOverTheLimitOfItsKind) {
    const LimitCase c = GetParam();
    const std::string body(c.bytes, 'x');
    // Chunked, so the limit is met while the body streams in, not from a length header.
    server.routes().Get("/body", [&body](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [&body](std::size_t offset, httplib::DataSink& sink) {
                const std::size_t n = std::min<std::size_t>(64 << 10, body.size() - offset);
                sink.write(body.data() + offset, n);
                if (offset + n == body.size()) sink.done();
                return true;
            });
    });
    server.start();
    auto client = makeClient();
    auto request = client->get(server.origin + "/body", c.kind);
    ASSERT_TRUE(pumpUntilDone(*request, 10s));
    if (c.arrives) {
        EXPECT_EQ(request->result().status, 200);
        EXPECT_EQ(request->result().body.size(), c.bytes);
    } else {
        EXPECT_EQ(request->result().status, 0);
        EXPECT_TRUE(request->result().body.empty());
        EXPECT_NE(request->result().error.find("larger than"), std::string::npos)
            << request->result().error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BodyLimit,
    ::testing::Values(LimitCase{"text_of_1_MiB", HttpKind::Text, 1 << 20, true},
                      LimitCase{"text_of_1_MiB_and_a_byte", HttpKind::Text, (1 << 20) + 1, false},
                      LimitCase{"picture_of_2_MiB", HttpKind::Picture, 2 << 20, true},
                      LimitCase{"picture_of_16_MiB_and_a_byte", HttpKind::Picture, (16 << 20) + 1,
                                false}),
    caseName<LimitCase>);

TEST_F(CurlClient, ASilentOrSlowServerTimesOutWhileThePumpGoesOn) {
    server.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        server.hold(5s);
        res.set_content("late", "text/plain");
    });
    server.start();
    SilentServer silent;
    CurlHttpOptions quick;
    quick.connectTimeout = 200ms;  // the TLS handshake counts as connecting
    quick.totalTimeout = 400ms;
    auto client = makeClient(quick);
    auto unanswered = client->get(silent.origin + "/cross/", HttpKind::Text);
    auto slow = client->get(server.origin + "/slow", HttpKind::Text);
    pump.pump();
    EXPECT_FALSE(unanswered->done());
    EXPECT_FALSE(slow->done());
    ASSERT_TRUE(pumpUntilDone(*unanswered, 3s));
    ASSERT_TRUE(pumpUntilDone(*slow, 3s));
    server.release();
    EXPECT_EQ(unanswered->result().status, 0);
    EXPECT_EQ(slow->result().status, 0);
    EXPECT_FALSE(slow->result().error.empty());
    // About 400 ms passed in pumps of a millisecond's sleep each: they kept returning at
    // once while the requests waited, as frames must.
    EXPECT_GT(pumps, 50);
}

TEST_F(CurlClient, FollowsFiveRedirectsButNotSixAndNeverLeavesHttps) {
    server.routes().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        if (left == 0) return res.set_content("arrived", "text/plain");
        res.set_redirect("/hop/" + std::to_string(left - 1));
    });
    server.routes().Get("/plain", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://127.0.0.1:1/");
    });
    server.start();
    auto client = makeClient();
    auto five = client->get(server.origin + "/hop/5", HttpKind::Text);
    auto six = client->get(server.origin + "/hop/6", HttpKind::Text);
    auto plain = client->get(server.origin + "/plain", HttpKind::Text);
    for (auto* r : {five.get(), six.get(), plain.get()}) ASSERT_TRUE(pumpUntilDone(*r));
    EXPECT_EQ(five->result().status, 200);
    EXPECT_EQ(five->result().body, "arrived");
    EXPECT_EQ(six->result().status, 0);
    EXPECT_EQ(plain->result().status, 0);
}

TEST_F(CurlClient, ARequestLetGoMidFlightIsReleasedAndNeverCompleted) {
    server.routes().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
        server.hold();
        res.set_content("late", "text/plain");
    });
    server.start();
    auto client = makeClient();
    auto request = client->get(server.origin + "/held", HttpKind::Text);
    for (int i = 0; i < 20; ++i) {
        pump.pump();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(client->transfers(), 1u);
    request.reset();
    pump.pump();
    EXPECT_EQ(client->transfers(), 0u);
    const auto calls = client->calls().take();
    ASSERT_EQ(calls.size(), 1u);  // the get, and no done
    server.release();
}

TEST_F(CurlClient, GoesAwayAtOnceWithARequestInFlight) {
    server.routes().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
        server.hold();
        res.set_content("late", "text/plain");
    });
    server.start();
    auto client = makeClient();
    auto request = client->get(server.origin + "/held", HttpKind::Text);
    for (int i = 0; i < 20; ++i) {
        pump.pump();
        std::this_thread::sleep_for(1ms);
    }
    const auto before = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    pump.pump();  // the pump outlives the client: its poller does nothing now
    EXPECT_FALSE(request->done());
    server.release();
}

}  // namespace
}  // namespace plum::test

namespace plum::test {
namespace {

bool libcurlMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl") != std::string::npos) return true;
    return false;
}

// In a fresh process (the threadsafe style runs the test anew), so that no earlier test has
// loaded the web client: a client that was never asked maps no libcurl; one held back until
// the first frame keeps its request waiting and maps nothing; once allowed, the request
// loads libcurl and completes through it.
TEST(CurlClientLoading, LibcurlIsLoadedAtTheFirstRequestAndNotBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ServicePump pump;
            CurlHttpOptions quick;
            quick.connectTimeout = 200ms;
            bool firstFrameShown = false;  // what a window's host answers mayLoad with
            quick.mayLoad = [&firstFrameShown] { return firstFrameShown; };
            CurlHttpClient client(pump, quick);
            for (int i = 0; i < 5; ++i) pump.pump();
            if (libcurlMapped()) std::exit(3);
            SilentServer silent;
            auto request = client.get(silent.origin + "/cross/", HttpKind::Text);
            for (int i = 0; i < 50; ++i) {
                pump.pump();
                std::this_thread::sleep_for(1ms);
            }
            if (request->done() || libcurlMapped()) std::exit(4);
            firstFrameShown = true;
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (!request->done() && std::chrono::steady_clock::now() < deadline) {
                pump.pump();
                std::this_thread::sleep_for(1ms);
            }
            if (!request->done() || request->result().status != 0) std::exit(5);
            std::exit(libcurlMapped() ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plum::test
