#pragma once
// A small static bridge to a platform-side class that offers native notifications, alerts
// and confirm dialogs. Each operation is one static call on that class through the platform
// bridge; a failing call throws std::runtime_error to the caller. The platform side answers
// on the runtime object named RECEIVER, through the method named in the call
// ("ResultConfirmView" or "ResultAlertView"), passing `arg` back unchanged.
#include <cstdint>
#include <string>

namespace plum {

class PlatformBridge;

class Utilities {
public:
    // The platform-side class, and the activity its notifications open.
    static std::string notificationClassName;
    static std::string mainActivityClassName;
    // The controller's node, which receives the dialogs' answers.
    static constexpr const char* RECEIVER = "Game";

    // The bridge the calls go through (null: none); the controller sets it when it is made.
    static void useBridge(PlatformBridge* bridge);

    // A native notification `delay` seconds from now.
    static void SendNotification(int id, std::int64_t delay, const std::string& title,
                                 const std::string& message);
    static void CancelNotification(int id);
    static void PopupAlert(const std::string& title, const std::string& message,
                           const std::string& cancel, const std::string& ok,
                           const std::string& arg);
    static void ShowConfirm(const std::string& title, const std::string& message,
                            const std::string& cancel, const std::string& ok,
                            const std::string& arg);
    static void ShowAlert(const std::string& title, const std::string& message,
                          const std::string& ok, const std::string& arg);
};

}  // namespace plum
