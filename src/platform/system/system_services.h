#pragma once
// What the game asks of the system it runs on.
#include <string>

namespace plum {

enum class PlatformKind { IPhone, Android, Desktop };

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // Opens an address outside the game (a store page, a web page).
    virtual void openUrl(const std::string& url) = 0;
    // The system language as a locale text, language[_REGION][.charset][@modifier] (a
    // desktop: "de_DE.UTF-8"); a system that names languages otherwise says it in this form.
    virtual std::string language() const = 0;
    // The platform the runtime reports.
    virtual PlatformKind platform() const = 0;
};

}  // namespace plum
