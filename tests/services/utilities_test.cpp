// Utilities: each operation is one static call on the platform-side class with its
// arguments in order, and a failing call reaches the caller.
#include "services/utilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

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
    void callStatic(const std::string& className, const std::string& method,
                    const std::vector<BridgeArg>& args) override {
        classes.push_back(className);
        lastArgs = args;
        RecordingBridge::callStatic(className, method, args);
    }
    std::vector<std::string> classes;
    std::vector<BridgeArg> lastArgs;
};

struct UtilitiesCall {
    const char* what;
    std::function<void()> call;
    const char* expected;  // the recorded call
};

class UtilitiesCalls : public ::testing::TestWithParam<UtilitiesCall> {
protected:
    void SetUp() override { Utilities::useBridge(&bridge); }
    void TearDown() override { Utilities::useBridge(nullptr); }
    Log log{false};
    ClassKeepingBridge bridge{&log};
};

TEST_P(UtilitiesCalls, MakeOneStaticCallWithTheirArguments) {
    GetParam().call();
    const json calls = bridge.calls().take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], json::parse(GetParam().expected));
    EXPECT_EQ(bridge.classes, std::vector<std::string>{Utilities::notificationClassName});
    EXPECT_EQ(log.takeNew(),
              std::vector<std::string>{"Bridge call " + calls[0]["call"].get<std::string>() + " " +
                                       calls[0]["args"].dump()});
}

INSTANTIATE_TEST_SUITE_P(
    Utilities, UtilitiesCalls,
    ::testing::Values(UtilitiesCall{"SendNotificationInMilliseconds",
                                    [] {
                                        Utilities::SendNotification(7, 90, "Plum Parade",
                                                                    "Come back");
                                    },
                                    R"({"call": "SetNotification", "args": [7, 90000, "Plum Parade",
                         "Come back", "app_icon", "app_icon",
                         "com.fernbright.plumparade.MainActivity"]})"},
                      UtilitiesCall{"CancelNotification", [] { Utilities::CancelNotification(7); },
                                    R"({"call": "CancelNotification", "args": [7]})"},
                      UtilitiesCall{"PopupAlertAnswersResultConfirmView",
                                    [] { Utilities::PopupAlert("T", "M", "No", "Yes", "a1"); },
                                    R"({"call": "PopupAlert",
                         "args": ["T", "M", "No", "Yes", "Game", "ResultConfirmView", "a1"]})"},
                      UtilitiesCall{"ShowConfirmAnswersResultConfirmView",
                                    [] { Utilities::ShowConfirm("T", "M", "No", "Yes", "a2"); },
                                    R"({"call": "ShowConfirm",
                         "args": ["T", "M", "No", "Yes", "Game", "ResultConfirmView", "a2"]})"},
                      UtilitiesCall{"ShowAlertAnswersResultAlertView",
                                    [] { Utilities::ShowAlert("T", "M", "OK", "a3"); },
                                    R"({"call": "ShowAlert",
                         "args": ["T", "M", "OK", "Game", "ResultAlertView", "a3"]})"}),
    test::caseName<UtilitiesCall>);

TEST(Utilities, TheIdIsA32BitAndTheDelayA64BitNumber) {
    ClassKeepingBridge bridge;
    Utilities::useBridge(&bridge);
    Utilities::SendNotification(7, 3'000'000, "t", "m");
    Utilities::useBridge(nullptr);
    ASSERT_EQ(bridge.lastArgs.size(), 7u);
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(bridge.lastArgs[0]));
    EXPECT_EQ(std::get<std::int64_t>(bridge.lastArgs[1]), 3'000'000'000);
}

class FailingBridge : public PlatformBridge {
public:
    void callStatic(const std::string&, const std::string&,
                    const std::vector<BridgeArg>&) override {
        throw std::runtime_error("no such method");
    }
};

TEST(Utilities, AFailingPlatformCallReachesTheCaller) {
    FailingBridge bridge;
    Utilities::useBridge(&bridge);
    EXPECT_THROW(Utilities::SendNotification(1, 1, "t", "m"), std::runtime_error);
    EXPECT_THROW(Utilities::CancelNotification(1), std::runtime_error);
    Utilities::useBridge(nullptr);
}

}  // namespace
}  // namespace plum
