#pragma once
// A small static bridge to a platform-side class that offers native notifications, alerts
// and confirm dialogs. Each operation is one static call on that class through the platform
// bridge; a failing call returns why it failed to the caller (none: the call was made), as
// nothing in the game's own flow throws. Nothing in the game calls them: they are the
// platform side's other entry points, kept beside the reminders. The platform side answers
// on the runtime object named RECEIVER, through the method named in the call
// ("ResultConfirmView" or "ResultAlertView"), passing `arg` back unchanged.
#include <cstdint>
#include <optional>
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
    static std::optional<std::string> SendNotification(int id, std::int64_t delay,
                                                       const std::string& title,
                                                       const std::string& message);
    static std::optional<std::string> CancelNotification(int id);
    static std::optional<std::string> PopupAlert(const std::string& title,
                                                 const std::string& message,
                                                 const std::string& cancel, const std::string& ok,
                                                 const std::string& arg);
    static std::optional<std::string> ShowConfirm(const std::string& title,
                                                  const std::string& message,
                                                  const std::string& cancel, const std::string& ok,
                                                  const std::string& arg);
    static std::optional<std::string> ShowAlert(const std::string& title,
                                                const std::string& message, const std::string& ok,
                                                const std::string& arg);
};

}  // namespace plum
