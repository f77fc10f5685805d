#include "app/notification_listing.h"

#include <string>

#include "platform/notify/notification_store.h"
#include "runtime/local_time.h"
#include "runtime/wall_clock.h"

namespace plum {
namespace {

const char* statusWord(NotificationStatus status) {
    switch (status) {
        case NotificationStatus::Scheduled:
            return "scheduled";
        case NotificationStatus::Delivered:
            return "delivered";
        case NotificationStatus::Unknown:
            return "unknown";
        case NotificationStatus::Unavailable:
            break;
    }
    return "unavailable";
}

// The text on one line: a line break, carriage return or tab written as \n, \r or \t, any
// other control byte as \xHH (a terminal would act on an escape sequence), and a backslash
// doubled, so that the form reads back without doubt.
std::string oneLine(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace

int listNotifications(const Options& options, std::ostream& out, std::ostream& err) {
    const auto file = options.dataDir / NotificationStore::FILE_NAME;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return 0;  // nothing was ever scheduled here
    try {
        const auto store = NotificationStore::openToList(file);
        const Ticks now = options.clock.value_or(WallClock::systemNow());
        store->markDelivered(formatLocal(localFromUtc(now)));
        for (const auto& entry : store->entries())
            out << entry.id << '\t' << statusWord(entry.status) << '\t'
                << oneLine(entry.notification.fire) << '\t' << oneLine(entry.notification.text)
                << '\n';
    } catch (const NotificationStoreError& e) {
        err << "plumparade: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace plum
