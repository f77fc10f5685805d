#pragma once
// Sets the process's local time zone (TZ) for the life of the object and puts the earlier
// one back afterwards. POSIX zone rules ("CET-1CEST,M3.5.0,M10.5.0/3") need no zone files.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace plum::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) earlier_ = old;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (earlier_) {
            setenv("TZ", earlier_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> earlier_;
};

// Central European time: +1, and +2 from the last Sunday of March to the last of October.
inline constexpr const char* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";
// US Eastern time: -5, and -4 from the second Sunday of March to the first of November.
inline constexpr const char* US_EASTERN = "EST5EDT,M3.2.0,M11.1.0";

}  // namespace plum::test
