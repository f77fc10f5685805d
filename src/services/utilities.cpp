/*
 * Turns each operation into a method name and an ordered argument list, which one helper passes to
 * the platform bridge as a static call. The bridge pointer is shared by the whole file, so
 * useBridge must run before any operation. Whatever the helper returns goes back to the caller
 * unchanged.
 */
#include "services/utilities.h"

#include <cassert>
#include <vector>

#include "platform/bridge/platform_bridge.h"

namespace plum {

std::string Utilities::notificationClassName = "com.fernbright.plumparade.NativeUtilities";
std::string Utilities::mainActivityClassName = "com.fernbright.plumparade.MainActivity";

namespace {

constexpr std::int64_t MILLISECONDS_PER_SECOND = 1000;
constexpr const char* NOTIFICATION_ICON = "app_icon";

// Not owned: nothing here deletes it, so the bridge must outlive the calls made through it.
PlatformBridge* bridge_ = nullptr;

std::optional<std::string> call(const char* method, const std::vector<BridgeArg>& args) {
    // Stops a debug build; with NDEBUG the assert vanishes and the next line returns the error
    // text instead of dereferencing null.
    assert(bridge_ && "make the controller (which sets the bridge) before calling Utilities");
    if (!bridge_) return std::string("no platform bridge for ") + method;
    return bridge_->callStatic(Utilities::notificationClassName, method, args);
}

}  // namespace

void Utilities::useBridge(PlatformBridge* bridge) {
    bridge_ = bridge;
}

std::optional<std::string> Utilities::SendNotification(int id, std::int64_t delay,
                                                       const std::string& title,
                                                       const std::string& message) {
    // The product is 64-bit because delay is: 30 days, 2592000 seconds, becomes 2592000000
    // milliseconds, which would overflow 32 bits.
    return call("SetNotification",
                {std::int32_t{id}, delay * MILLISECONDS_PER_SECOND, title, message,
                 NOTIFICATION_ICON, NOTIFICATION_ICON, mainActivityClassName});
}

std::optional<std::string> Utilities::CancelNotification(int id) {
    return call("CancelNotification", {std::int32_t{id}});
}

std::optional<std::string> Utilities::PopupAlert(const std::string& title,
                                                 const std::string& message,
                                                 const std::string& cancel, const std::string& ok,
                                                 const std::string& arg) {
    return call("PopupAlert", {title, message, cancel, ok, RECEIVER, "ResultConfirmView", arg});
}

std::optional<std::string> Utilities::ShowConfirm(const std::string& title,
                                                  const std::string& message,
                                                  const std::string& cancel, const std::string& ok,
                                                  const std::string& arg) {
    return call("ShowConfirm", {title, message, cancel, ok, RECEIVER, "ResultConfirmView", arg});
}

std::optional<std::string> Utilities::ShowAlert(const std::string& title,
                                                const std::string& message, const std::string& ok,
                                                const std::string& arg) {
    // With no cancel caption, the receiver comes fourth here, not fifth as in the two confirm
    // calls.
    return call("ShowAlert", {title, message, ok, RECEIVER, "ResultAlertView", arg});
}

}  // namespace plum
