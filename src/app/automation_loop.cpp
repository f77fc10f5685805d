#include "app/automation_loop.h"

#include <iostream>

#include "app/automation.h"
#include "app/game_app.h"
#include "app/line_reader.h"

namespace plum {

int runAutomationSession(GameApp& app, AutomationDriver& driver, LineReader& input) {
    Automation automation(app, driver);
    bool quit = false;
    bool open = true;
    while (!quit && open) {
        for (const std::string& line : input.take()) {
            if (line.empty()) continue;
            std::cout << automation.handle(line, quit) << '\n' << std::flush;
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
