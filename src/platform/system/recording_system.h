#pragma once
// The system of this machine: records "open_url" {"url"} and hands the address to `opener`
// when one is set (a window run sets the desktop's opener; a headless run opens nothing);
// the language is the given text (on a desktop, from the locale environment), the platform
// a desktop.
#include <functional>

#include "platform/call_log.h"
#include "platform/system/system_services.h"

namespace plum {

// The first of LC_ALL, LC_MESSAGES, LANG that is set and not empty ("" when none is).
std::string localeFromEnvironment();

class RecordingSystem : public SystemServices, public SteeredService {
public:
    explicit RecordingSystem(std::string language) : language_(std::move(language)) {}

    void openUrl(const std::string& url) override {
        calls_.record("open_url", {{"url", url}});
        if (opener) opener(url);
    }
    std::string language() const override { return language_; }
    PlatformKind platform() const override { return PlatformKind::Desktop; }

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json&) override {
        return "the system takes no \"set\"";
    }

    std::function<void(const std::string& url)> opener;

private:
    CallLog calls_;
    std::string language_;
};

}  // namespace plum
