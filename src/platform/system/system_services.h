#pragma once
// What the game asks of the system it runs on.
#include <filesystem>
#include <string>

namespace plum {

enum class PlatformKind { IPhone, Android, Desktop };

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // Opens an address outside the game (a store page, a web page).
    virtual void openUrl(const std::string& url) = 0;
    // The system language as the system reports it as text (a desktop: "de_DE.UTF-8").
    virtual std::string language() const = 0;
    // The platform the runtime reports.
    virtual PlatformKind platform() const = 0;
    // The folder for files the game may lose at any time (downloaded pictures).
    virtual std::filesystem::path cacheFolder() const = 0;
};

}  // namespace plum
