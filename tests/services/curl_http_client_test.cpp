// The libcurl client against a local HTTPS server: answers and statuses, trust, limits,
// timeouts, redirects, and requests released mid-flight, with the pump running throughout.
#include "platform/http/curl_http_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "local_https.h"
#include "platform/http/web_client_process.h"
#include "runtime/service_pump.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/scoped_env.h"
#include "web_client_faults.h"

namespace plum::test {
namespace {

using namespace std::chrono_literals;

// Clients are locals of the tests, so they go before the pump and server held here. Nothing moves
// unless a test pumps, which lets each test decide when transfers advance.
class CurlClient : public ::testing::Test {
protected:
    std::unique_ptr<CurlHttpClient> makeClient(CurlHttpOptions options = {}) {
        // Only an unset path is filled in. A test that names its own file keeps it and so loses
        // trust in the local server.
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
            // The sleep gives the server's threads time to answer and makes the pump count a rough
            // count of milliseconds.
            std::this_thread::sleep_for(1ms);
        }
        // Asks again instead of reporting the timeout, so a request that completes in the very
        // last pump still counts as done.
        return request.done();
    }

    ServicePump pump;
    LocalHttps server;
    // Adds up over every pumpUntilDone of a test; direct calls to pump.pump() are not counted.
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
    // Both transfers advance in the same pumps, so this wait may find its request done already.
    ASSERT_TRUE(pumpUntilDone(*missing));
    EXPECT_EQ(ok->result().status, 200);
    EXPECT_EQ(ok->result().body, "a|b");
    // A 404 is an answer like any other and keeps its status; status 0 is what marks a request
    // that got no usable answer.
    EXPECT_EQ(missing->result().status, 404);

    const auto calls = client->calls().take();
    // Two gets in the order they were asked for, then two dones. Either answer may come first, so
    // the third entry is checked by name only.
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
    // The path is not empty, so makeClient leaves it alone. The client is still built, and
    // extraAuthoritiesLoaded is where the failed load shows.
    systemOnly.caFile = "/nonexistent/ca.pem";
    auto client = makeClient(systemOnly);
    EXPECT_FALSE(client->extraAuthoritiesLoaded());
    auto request = client->get(server.origin + "/hello", HttpKind::Text);
    ASSERT_TRUE(pumpUntilDone(*request));
    // The connection is refused before any HTTP answer exists: no status, no body, only an error
    // text.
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

// One body size for one kind of request; arrives tells whether that size is within the kind's
// limit.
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
                // Sends pieces of at most 64 KiB. A body of 1 MiB and a byte goes out as 16 full
                // pieces, then n is 1 at offset 1048576, where the sum meets the size and the sink
                // is closed.
                const std::size_t n = std::min<std::size_t>(64 << 10, body.size() - offset);
                sink.write(body.data() + offset, n);
                if (offset + n == body.size()) sink.done();
                return true;
            });
    });
    server.start();
    auto client = makeClient();
    auto request = client->get(server.origin + "/body", c.kind);
    // Large bodies take many pumps with a sleep after each, hence more time than the default.
    ASSERT_TRUE(pumpUntilDone(*request, 10s));
    if (c.arrives) {
        EXPECT_EQ(request->result().status, 200);
        EXPECT_EQ(request->result().body.size(), c.bytes);
    } else {
        // The server did answer 200 and part of the body came in, yet neither is handed over: an
        // oversized body fails as a whole, never as a truncated success.
        EXPECT_EQ(request->result().status, 0);
        EXPECT_TRUE(request->result().body.empty());
        EXPECT_NE(request->result().error.find("larger than"), std::string::npos)
            << request->result().error;
    }
}

// The text limit is pinned from both sides, at exactly 1 MiB and one byte more. For pictures, 2
// MiB shows that their limit is higher than that of text, and 16 MiB and a byte that it still
// exists.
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
    // This pump returns with both requests still open, so it did not wait for either server.
    pump.pump();
    EXPECT_FALSE(unanswered->done());
    EXPECT_FALSE(slow->done());
    // The requests age together: the silent server is given up at the connect timeout of 200 ms,
    // the slow one, which does connect, at the total of 400 ms.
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
        // The number in the path is the count of redirects still to come: /hop/5 goes through 4,
        // 3, 2, 1 and 0, five redirects, and /hop/6 needs one more.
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
    // All three run at once, so waiting for the first also advances the others.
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
    // About 20 ms of pumping gets the request under way; the held handler keeps it from
    // completing.
    for (int i = 0; i < 20; ++i) {
        pump.pump();
        std::this_thread::sleep_for(1ms);
    }
    // Checked first, so that the zero below shows a release and not a transfer that never began.
    ASSERT_EQ(client->transfers(), 1u);
    // Dropping the handle is the whole cancellation. The client acts on it in the next pump, which
    // is why the count is read after one.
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
    // Destroying the client must abandon the transfer, not wait for an answer the server is still
    // holding back.
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    pump.pump();  // the pump outlives the client: its poller does nothing now
    // The request outlives its client here: it can still be asked, and it stays unfinished.
    EXPECT_FALSE(request->done());
    server.release();
}

}  // namespace
}  // namespace plum::test

namespace plum::test {
namespace {

// Whether the process maps a file whose path holds `name`.
bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// The id of the web client's process among this process's running children (of all its
// threads), or 0.
long webClientProcess() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (long pid = 0; list >> pid;) {
            std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
            std::vector<std::string> args;
            for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
            if (args.size() > 1 && args[1] == kWebClientProcessArg) return pid;
        }
    }
    return 0;
}

bool webClientProcessRuns() {
    return webClientProcess() != 0;
}

// A client held back until the first frame starts no process and keeps its request
// waiting; once allowed, the request is answered by the web client's process, the program
// started again, and the game's process maps neither libcurl nor the module.
TEST_F(CurlClient, RequestsRunInTheirOwnProcessAndLibcurlNeverEntersTheGame) {
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a|b", "text/plain");
    });
    server.start();
    CurlHttpOptions options;
    bool firstFrameShown = false;  // what a window's host answers mayLoad with
    options.mayLoad = [&firstFrameShown] { return firstFrameShown; };
    auto client = makeClient(options);
    auto request = client->get(server.origin + "/hello", HttpKind::Text);
    for (int i = 0; i < 50; ++i) {
        pump.pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(request->done());
    EXPECT_FALSE(webClientProcessRuns());
    firstFrameShown = true;
    ASSERT_TRUE(pumpUntilDone(*request));
    EXPECT_EQ(request->result().status, 200) << request->result().error;
    EXPECT_EQ(request->result().body, "a|b");
    EXPECT_TRUE(webClientProcessRuns());
    EXPECT_FALSE(mapped("/libcurl"));
    EXPECT_FALSE(mapped(kCurlTransfersModule));
}

// The process holds no descriptor of the game's but its socket: a pipe the game made
// without close-on-exec reads its end once the game closes its writing end, though the
// process lives on.
TEST_F(CurlClient, TheProcessHoldsNoDescriptorOfTheGame) {
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a|b", "text/plain");
    });
    server.start();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto client = makeClient();
    auto request = client->get(server.origin + "/hello", HttpKind::Text);
    ASSERT_TRUE(pumpUntilDone(*request));
    ASSERT_TRUE(webClientProcessRuns());
    ::close(ends[1]);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    char byte;
    EXPECT_EQ(::read(ends[0], &byte, 1), 0) << "the pipe's writing end is held elsewhere";
    ::close(ends[0]);
}

// With nothing to serve for its idle time the process ends, and the next request starts
// another.
TEST_F(CurlClient, AnIdleProcessEndsAndTheNextRequestStartsAnother) {
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a|b", "text/plain");
    });
    server.start();
    CurlHttpOptions options;
    options.idleProcessEnd = 100ms;
    auto client = makeClient(options);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto request = client->get(server.origin + "/hello", HttpKind::Text);
        ASSERT_TRUE(pumpUntilDone(*request));
        EXPECT_EQ(request->result().status, 200) << request->result().error;
        ASSERT_TRUE(webClientProcessRuns());
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (webClientProcessRuns() && std::chrono::steady_clock::now() < deadline) {
            pump.pump();
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_FALSE(webClientProcessRuns());
    }
}

struct FaultCase {
    const char* what;
    const char* fault;   // what the process does wrong (tests/services/web_client_faults.h)
    const char* error;   // in the failed request's error
    bool nextRecovers;   // whether the next request, to a sound process, is answered
};

class BrokenWebClientProcess : public CurlClient,
                               public ::testing::WithParamInterface<FaultCase> {};

// The request the broken process held fails with why, the game goes on, and the next
// request starts a sound process, unless the broken one never became ready (the web
// client is then off for the run, as when its module cannot be loaded).
TEST_P(BrokenWebClientProcess, FailsItsRequestAndNeverTheGame) {
    const FaultCase c = GetParam();
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a|b", "text/plain");
    });
    server.start();
    CurlHttpOptions quick;
    quick.totalTimeout = 300ms;  // the silent and unready processes are given up on soon
    std::string told;
    quick.unavailable = [&told](const std::string& why) { told = why; };
    auto client = makeClient(quick);
    {
        ScopedEnv broken(kWebClientFaultEnv, c.fault);
        auto request = client->get(server.origin + "/hello", HttpKind::Text);
        ASSERT_TRUE(pumpUntilDone(*request, 10s));
        EXPECT_EQ(request->result().status, 0);
        EXPECT_TRUE(request->result().body.empty());
        EXPECT_NE(request->result().error.find(c.error), std::string::npos)
            << request->result().error;
        EXPECT_EQ(client->calls().take().back()["error"], request->result().error);
    }
    EXPECT_EQ(told.empty(), c.nextRecovers) << told;
    auto next = client->get(server.origin + "/hello", HttpKind::Text);
    ASSERT_TRUE(pumpUntilDone(*next, 10s));
    if (c.nextRecovers) {
        EXPECT_EQ(next->result().status, 200) << next->result().error;
        EXPECT_EQ(next->result().body, "a|b");
    } else {
        EXPECT_EQ(next->result().error, told);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenWebClientProcess,
    ::testing::Values(
        FaultCase{"dies_mid_request", "dies", "failed during the request: it ended", true},
        FaultCase{"announces_4_GiB", "huge", "passes the limit", true},
        FaultCase{"garbles_its_header", "garbled", "not a JSON object", true},
        FaultCase{"sends_a_body_over_the_limit", "over_limit", "larger than 1048576 bytes",
                  true},
        FaultCase{"answers_what_it_never_answers", "unknown", "malformed answer", true},
        FaultCase{"never_answers", "silent", "gave no answer in time", true},
        FaultCase{"never_becomes_ready", "no_start", "failed to start: it did not start in time",
                  false}),
    caseName<FaultCase>);

// The state of a process ("Z" once it ended and awaits its parent), empty once it is gone.
std::string processState(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos ? "" : line.substr(close + 2, 1);
}

// Quitting with a request under way in a process that answers nothing: the client goes at
// once, and so does the process.
TEST_F(CurlClient, GoesAwayAtOnceAndTakesAProcessThatAnswersNothingWithIt) {
    TempFolder dir;
    const auto pidFile = dir.path() / "pid";
    ScopedEnv silent(kWebClientFaultEnv, "silent");
    ScopedEnv tell(kWebClientPidFileEnv, pidFile.c_str());
    auto client = makeClient();
    auto request = client->get("https://127.0.0.1:9/", HttpKind::Text);
    for (int i = 0; i < 200 && !std::filesystem::exists(pidFile); ++i) {
        pump.pump();
        std::this_thread::sleep_for(5ms);
    }
    std::string pid;
    std::ifstream(pidFile) >> pid;
    ASSERT_FALSE(pid.empty());
    ASSERT_NE(processState(pid), "");
    const auto before = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_FALSE(request->done());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (processState(pid) != "" && processState(pid) != "Z" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    const std::string state = processState(pid);
    EXPECT_TRUE(state.empty() || state == "Z") << state;
}

// A game that ends abruptly, with a request under way and no client's end run, takes its
// web client's process with it.
TEST_F(CurlClient, AGameThatEndsAbruptlyTakesItsProcessWithIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.routes().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
        server.hold();
        res.set_content("late", "text/plain");
    });
    server.start();
    // The test runs anew in the process that ends, so the file is named by this one's id.
    const auto pidFileOf = [](pid_t test) {
        return std::filesystem::temp_directory_path() /
               ("plum_web_client_of_" + std::to_string(test));
    };
    const auto pidFile = pidFileOf(::getpid());
    // And asks this one's server, which outlives it: its own would go with it and end the
    // request, and so the process, by itself. There the names are found already set.
    std::optional<ScopedEnv> origin, authority;
    if (!std::getenv("PLUM_TEST_HELD_ORIGIN")) {
        origin.emplace("PLUM_TEST_HELD_ORIGIN", server.origin.c_str());
        authority.emplace("PLUM_TEST_HELD_CA", server.caFile.c_str());
    }
    EXPECT_EXIT(
        {
            CurlHttpOptions options;
            options.caFile = std::getenv("PLUM_TEST_HELD_CA");
            auto client = makeClient(options);
            auto request =
                client->get(std::string(std::getenv("PLUM_TEST_HELD_ORIGIN")) + "/held",
                            HttpKind::Text);
            for (int i = 0; i < 100; ++i) {  // long enough for the request to be sent
                pump.pump();
                std::this_thread::sleep_for(2ms);
            }
            std::ofstream(pidFileOf(::getppid())) << webClientProcess();
            std::_Exit(client->transfers() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    std::string pid;
    std::ifstream(pidFile) >> pid;
    std::filesystem::remove(pidFile);
    ASSERT_NE(pid, "0");
    ASSERT_FALSE(pid.empty());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (processState(pid) != "" && processState(pid) != "Z" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    const std::string state = processState(pid);
    EXPECT_TRUE(state.empty() || state == "Z") << state;
    server.release();
}

}  // namespace
}  // namespace plum::test
