#pragma once
// The one automation session loop, headless and in the window: answer the request lines
// that are there, then let the driver idle (the window draws a frame), until "quit", the
// end of the input or a closed window.
namespace plum {

class AutomationDriver;
class GameApp;
class LineReader;

// Returns the exit code: 0, or 1 when the store could not take everything on the way out.
// The store is written on the way out however the session ends.
int runAutomationSession(GameApp& app, AutomationDriver& driver, LineReader& input);

}  // namespace plum
