/*
 * Packs each operation's arguments into an ordered list and hands it to one helper, which makes
 * the static call on the platform class. The bridge pointer is shared by all callers and not owned
 * here, so useBridge must run before the first operation and the bridge must outlive the last. The
 * order within each list is part of the contract with the platform method.
 */
#include "services/utilities.h"

#include <cassert>
#include <stdexcept>
#include <vector>

#include "platform/bridge/platform_bridge.h"

namespace plum {

std::string Utilities::notificationClassName = "com.fernbright.plumparade.NativeUtilities";
std::string Utilities::mainActivityClassName = "com.fernbright.plumparade.MainActivity";

namespace {

constexpr std::int64_t MILLISECONDS_PER_SECOND = 1000;
constexpr const char* NOTIFICATION_ICON = "app_icon";

PlatformBridge* bridge_ = nullptr;

void call(const char* method, const std::vector<BridgeArg>& args) {
    assert(bridge_ && "make the controller (which sets the bridge) before calling Utilities");
    // With NDEBUG the assert vanishes, and this throw keeps a null bridge from being dereferenced.
    if (!bridge_) throw std::runtime_error(std::string("no platform bridge for ") + method);
    bridge_->callStatic(Utilities::notificationClassName, method, args);
}

}  // namespace

void Utilities::useBridge(PlatformBridge* bridge) {
    bridge_ = bridge;
}

void Utilities::SendNotification(int id, std::int64_t delay, const std::string& title,
                                 const std::string& message) {
    // The product is 64-bit: 30 days, 2,592,000 seconds, become 2,592,000,000 ms, more than a
    // 32-bit int holds.
    call("SetNotification", {std::int32_t{id}, delay * MILLISECONDS_PER_SECOND, title, message,
                             NOTIFICATION_ICON, NOTIFICATION_ICON, mainActivityClassName});
}

void Utilities::CancelNotification(int id) {
    call("CancelNotification", {std::int32_t{id}});
}

void Utilities::PopupAlert(const std::string& title, const std::string& message,
                           const std::string& cancel, const std::string& ok,
                           const std::string& arg) {
    // ShowConfirm names the same answer method, so that name alone does not tell which of the two
    // dialogs was answered.
    call("PopupAlert", {title, message, cancel, ok, RECEIVER, "ResultConfirmView", arg});
}

void Utilities::ShowConfirm(const std::string& title, const std::string& message,
                            const std::string& cancel, const std::string& ok,
                            const std::string& arg) {
    call("ShowConfirm", {title, message, cancel, ok, RECEIVER, "ResultConfirmView", arg});
}

void Utilities::ShowAlert(const std::string& title, const std::string& message,
                          const std::string& ok, const std::string& arg) {
    call("ShowAlert", {title, message, ok, RECEIVER, "ResultAlertView", arg});
}

}  // namespace plum
