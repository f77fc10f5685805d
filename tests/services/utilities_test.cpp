// Utilities: each operation is one static call on the platform-side class with its
// arguments in order, and a failing call tells the caller why.
#include "services/utilities.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/bridge/recording_bridge.h"
#include "runtime/log.h"
#include "support/case_name.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Keeps the class name and the argument kinds, which the recorded calls leave out.
class ClassKeepingBridge : public RecordingBridge {
public:
    using RecordingBridge::RecordingBridge;
    // Notes what the base class drops, then passes the call on, so recording, logging and the
    // answer stay those of RecordingBridge.
    std::optional<std::string> callStatic(const std::string& className, const std::string& method,
                                          const std::vector<BridgeArg>& args) override {
        classes.push_back(className);
        lastArgs = args;
        return RecordingBridge::callStatic(className, method, args);
    }
    // Grows with every call, while lastArgs holds only the latest one.
    std::vector<std::string> classes;
    std::vector<BridgeArg> lastArgs;
};

// The call is wrapped in a function because it may only run once the fixture has set the bridge.
// The expected text is compared as parsed JSON, so its spacing and line breaks do not matter.
struct UtilitiesCall {
    const char* what;
    std::function<std::optional<std::string>()> call;
    const char* expected;  // the recorded call
};

// Utilities keeps the bridge in static state shared by all tests, so TearDown must clear it before
// the fixture's bridge is destroyed. The log stands before the bridge, which is given its address
// and so must not outlive it.
class UtilitiesCalls : public ::testing::TestWithParam<UtilitiesCall> {
protected:
    void SetUp() override { Utilities::useBridge(&bridge); }
    void TearDown() override { Utilities::useBridge(nullptr); }
    Log log{false};
    ClassKeepingBridge bridge{&log};
};

TEST_P(UtilitiesCalls, MakeOneStaticCallWithTheirArguments) {
    // For these operations nullopt means success; a text would be the reason of a failure.
    EXPECT_EQ(GetParam().call(), std::nullopt) << "the call was made";
    const json calls = bridge.calls().take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], json::parse(GetParam().expected));
    EXPECT_EQ(bridge.classes, std::vector<std::string>{Utilities::notificationClassName});
    // One log line per call, with the arguments as compact JSON: CancelNotification(7) gives
    // "Bridge call CancelNotification [7]".
    EXPECT_EQ(log.takeNew(),
              std::vector<std::string>{"Bridge call " + calls[0]["call"].get<std::string>() + " " +
                                       calls[0]["args"].dump()});
}

// The expected arguments include those that Utilities adds itself. A delay of 90 seconds goes out
// as 90000 milliseconds, followed by the two texts, the icons and the activity. The dialogs insert
// "Game" and the name of the answering method before the caller's last argument, which stays last.
INSTANTIATE_TEST_SUITE_P(
    Utilities, UtilitiesCalls,
    ::testing::Values(
        UtilitiesCall{"SendNotificationInMilliseconds",
                      [] { return Utilities::SendNotification(7, 90, "Plum Parade", "Come back"); },
                      R"({"call": "SetNotification", "args": [7, 90000, "Plum Parade",
                         "Come back", "app_icon", "app_icon",
                         "com.fernbright.plumparade.MainActivity"]})"},
        UtilitiesCall{"CancelNotification", [] { return Utilities::CancelNotification(7); },
                      R"({"call": "CancelNotification", "args": [7]})"},
        UtilitiesCall{"PopupAlertAnswersResultConfirmView",
                      [] { return Utilities::PopupAlert("T", "M", "No", "Yes", "a1"); },
                      R"({"call": "PopupAlert",
                         "args": ["T", "M", "No", "Yes", "Game", "ResultConfirmView", "a1"]})"},
        UtilitiesCall{"ShowConfirmAnswersResultConfirmView",
                      [] { return Utilities::ShowConfirm("T", "M", "No", "Yes", "a2"); },
                      R"({"call": "ShowConfirm",
                         "args": ["T", "M", "No", "Yes", "Game", "ResultConfirmView", "a2"]})"},
        UtilitiesCall{"ShowAlertAnswersResultAlertView",
                      [] { return Utilities::ShowAlert("T", "M", "OK", "a3"); },
                      R"({"call": "ShowAlert",
                         "args": ["T", "M", "OK", "Game", "ResultAlertView", "a3"]})"}),
    test::caseName<UtilitiesCall>);

// JSON shows a number but not its width, so the kinds are checked on the kept arguments. 3,000,000
// seconds are 3,000,000,000 milliseconds, more than the 2,147,483,647 a 32-bit integer holds, so a
// narrower product would show here.
TEST(Utilities, TheIdIsA32BitAndTheDelayA64BitNumber) {
    ClassKeepingBridge bridge;
    Utilities::useBridge(&bridge);
    Utilities::SendNotification(7, 3'000'000, "t", "m");
    // Cleared before the checks, since a failing ASSERT leaves the test at once and would
    // otherwise leave Utilities pointing at a destroyed bridge.
    Utilities::useBridge(nullptr);
    ASSERT_EQ(bridge.lastArgs.size(), 7u);
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(bridge.lastArgs[0]));
    EXPECT_EQ(std::get<std::int64_t>(bridge.lastArgs[1]), 3'000'000'000);
}

// Refuses every call with the same text, which makes it easy to see whether Utilities passes the
// reason on unchanged.
class FailingBridge : public PlatformBridge {
public:
    std::optional<std::string> callStatic(const std::string&, const std::string&,
                                          const std::vector<BridgeArg>&) override {
        return "no such method";
    }
};

TEST(Utilities, AFailingPlatformCallReachesTheCaller) {
    FailingBridge bridge;
    Utilities::useBridge(&bridge);
    // EXPECT and not ASSERT, so that the reset at the end is reached even when a comparison fails.
    EXPECT_EQ(Utilities::SendNotification(1, 1, "t", "m"), "no such method");
    EXPECT_EQ(Utilities::CancelNotification(1), "no such method");
    EXPECT_EQ(Utilities::ShowAlert("T", "M", "OK", "a"), "no such method");
    Utilities::useBridge(nullptr);
}

}  // namespace
}  // namespace plum
