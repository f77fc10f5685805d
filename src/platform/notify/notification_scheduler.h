#pragma once
// The local notification scheduler: channels, and notifications under ids the game picks.
// Every operation answers at once.
#include <cstdint>
#include <string>
#include <vector>

namespace plum {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 0;
    bool bypassDnd = false;
    bool badge = false;
    bool lights = false;
    bool vibration = false;
    std::vector<std::int64_t> vibrationPattern;  // milliseconds, off and on in turn
    int lockscreenVisibility = 0;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::string fire;  // local time "YYYY-MM-DDTHH:MM:SS", no offset, no fraction
    std::string channel;
};

// The scheduler's status scale.
enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual NotificationStatus status(int id) = 0;
    // Withdraws the notification of this id.
    virtual void cancel(int id) = 0;
    // Replaces the notification of an id that is scheduled.
    virtual void update(int id, const Notification& notification) = 0;
    virtual void send(int id, const Notification& notification) = 0;
};

}  // namespace plum
