#pragma once
// What the host a run lives in can do: the desktop window, the browser page or the headless
// program. The program asks the host, never its build, and every host event reaches one
// place (HostEvents below), which owns the guards once.
//
// Features                       window   page   headless
//   threads                        yes     no      yes    slow work off the main thread
//   a module after the first frame yes     no      no     the web client's process waits
//   a durable copy after commit    no      yes     no     the files copied to the browser's storage
//   the URL opener                 yes     yes     no     the desktop's opener, a new tab
//   sound opened later             no      yes     no     on the frame after the first one shown
//   pausing on visibility          yes     yes     no     minimised, the tab hidden
//
// A capability that is a call is there when its function is set; the program never calls
// one that is not. Pausing on visibility is the host's part of HostEvents: a host that sees
// its game go out of sight says backgrounded() and foregrounded(); headless, only the
// automation's "pause" and "resume" pause the stage.
#include <functional>
#include <string>

namespace plum {

class Stage;

struct Host {
    // Slow work (pictures) runs on a thread of its own, else on the main thread in a frame.
    bool threads = false;
    // A module the program loads waits until the first frame is shown (the desktop web
    // client's process, which loads libcurl), so launching does not pay for it.
    bool moduleAfterFirstFrame = false;
    // Starts making the saved files durable after a commit or another store's write; where
    // empty, a file is durable once written.
    std::function<void()> makeDurable;
    // Opens an address outside the game; where empty, addresses are only recorded.
    std::function<void(const std::string& url)> openUrl;
    // Told once the first frame is on the screen.
    std::function<void()> firstFrameShown;
    // Opens the sound device, on the frame after the first one shown; where empty, the sound
    // opened with the program.
    std::function<void()> openSound;
    // Tells the player why the game could not start. Always set.
    std::function<void(const std::string& why)> startFailed;
};

// The host's events, from whichever backend sees them: the window's minimise and close, the
// page's visibility and leaving, the first frame shown. Each guard is kept once here: going
// to the background pauses once, however many of the host's signals say so (a tab hidden and
// then closed), and nothing runs after leaving.
class HostEvents {
public:
    // `stage` and `host` outlive the events.
    HostEvents(Stage& stage, const Host& host) : stage_(stage), host_(host) {}

    // The game went out of sight (minimised, tab hidden): the stage pauses, unless it is
    // already paused or has left.
    void backgrounded();
    // The game is in sight again: the stage resumes, when it was paused by backgrounded().
    void foregrounded();
    // The host is being left (window closed, page closed or reloaded): the stage pauses if
    // it is not paused already. No event acts afterwards; the program then quits.
    void leaving();
    // A frame is on the screen: the first one tells the host and lets modules load; the one
    // after it opens the sound where the host opens it later.
    void frameShown();

    bool inBackground() const { return background_; }
    bool left() const { return left_; }
    bool firstFrameShown() const { return framesShown_ > 0; }

private:
    Stage& stage_;
    const Host& host_;
    bool background_ = false;
    bool left_ = false;
    int framesShown_ = 0;  // counted up to 2: the first frame and the one after it
};

}  // namespace plum
