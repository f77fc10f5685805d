#include "app/automation_loop.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/automation.h"
#include "app/game_app.h"
#include "app/line_reader.h"
#ifndef __EMSCRIPTEN__
#include "app/quit_signals.h"
#endif
#include "runtime/stage.h"

namespace plum {
namespace {

// The answer to a request line over the reader's limit: its id was never read.
std::string tooLongAnswer() {
    return nlohmann::json{{"ok", false},
                          {"error", "request line longer than " +
                                        std::to_string(LineReader::MAX_LINE_BYTES) +
                                        " bytes (1 MiB), skipped"},
                          {"id", nullptr}}
        .dump();
}

}  // namespace

int runAutomationSession(GameApp& app, AutomationDriver& driver, LineReader& input,
                         QuitSignals* signals) {
    Automation automation(app, driver);
    bool quit = false;
    bool open = true;
#ifndef __EMSCRIPTEN__
    if (signals) input.wakeAlso(signals->fd());
#endif
    while (!quit && open) {
#ifndef __EMSCRIPTEN__
        if (signals && signals->received()) {
            app.stage().pause(true);  // leaving: what closing the window does
            break;
        }
#endif
        for (const LineReader::Line& line : input.take()) {
            if (line.tooLong) {
                std::cout << tooLongAnswer() << '\n' << std::flush;
                continue;
            }
            if (line.text.empty()) continue;
            std::cout << automation.handle(line.text, quit) << '\n' << std::flush;
            if (quit) break;
        }
        if (quit || input.ended()) break;
        open = driver.idle();
    }
    // 1 when something could not be saved (the store stayed locked past the quit's wait).
    if (!quit) return app.quit() ? 0 : 1;
    return app.unsaved().empty() ? 0 : 1;
}

}  // namespace plum
