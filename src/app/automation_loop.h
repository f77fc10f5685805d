#pragma once
// The one automation session loop, headless and in the window: answer the request lines
// that are there, then let the driver idle (the window draws a frame), until "quit", the
// end of the input or a closed window.
namespace plum {

class AutomationDriver;
class GameApp;
class LineReader;
class QuitSignals;

// Returns the exit code: 0, or 1 when the store could not take everything on the way out.
// The store is written on the way out however the session ends. With `signals`, one of
// them ends the session as leaving the game does (the reminders are scheduled) before the
// store is written; a window's driver watches them itself.
int runAutomationSession(GameApp& app, AutomationDriver& driver, LineReader& input,
                         QuitSignals* signals = nullptr);

}  // namespace plum
