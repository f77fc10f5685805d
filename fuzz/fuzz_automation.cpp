// The automation protocol's request handling: any line gets exactly one answer, a JSON
// object with "ok" and "id", and the program goes on. Game time per request is capped here
// so that the fuzzer spends its time on requests rather than on frames.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/automation.h"
#include "app/game_app.h"
#include "platform/headless/recording_audio.h"
#include "runtime/date_time.h"

namespace {

constexpr long MAX_FRAMES_PER_REQUEST = 30;

class CappedDriver : public plum::AutomationDriver {
public:
    explicit CappedDriver(plum::Stage& stage) : stage_(stage) {}
    void runFrames(long frames) override {
        for (long i = 0; i < std::min(frames, MAX_FRAMES_PER_REQUEST); ++i) stage_.runTargetFrame();
    }
    std::optional<std::string> screenshot(const std::filesystem::path&) override {
        return "no screenshots while fuzzing";
    }

private:
    plum::Stage& stage_;
};

plum::Options fuzzOptions() {
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz-automation-XXXXXX");
    if (!mkdtemp(folder.data())) abort();
    const std::filesystem::path source = PLUM_SOURCE_DIR;
    plum::Options options;
    options.headless = true;
    options.automation = true;
    options.dataDir = std::filesystem::path(folder) / "data";
    options.cacheDir = std::filesystem::path(folder) / "cache";
    options.settingsFile = source / "config" / "settings.json";
    options.assetsDir = source / "assets";
    options.seed = 1;
    options.clock = plum::parseIso("2026-06-01T12:00:00Z");
    return options;
}

struct Session {
    Session() : app(fuzzOptions(), audio, true), driver(app.stage()), automation(app, driver) {
        app.log().setEcho(false);
        audio.setTimeSource([this] { return app.stage().timeNs(); });
    }
    plum::RecordingAudio audio;
    plum::GameApp app;
    CappedDriver driver;
    plum::Automation automation;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Session session;
    const std::string line(reinterpret_cast<const char*>(data), size);
    bool quit = false;
    const std::string answer = session.automation.handle(line, quit);
    if (answer.find('\n') != std::string::npos) abort();  // one line per answer
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("id") || !parsed.contains("ok") ||
        !parsed["ok"].is_boolean())
        abort();
    return 0;
}
