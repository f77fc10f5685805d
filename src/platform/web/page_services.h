#pragma once
// What the browser page around the game provides: a new tab for an address, making the
// saved files durable in the browser's storage (IndexedDB), and telling the page the first
// frame is shown or why the game could not start. The page's script (page/page.js) does the
// browser's side.
#include <string>

namespace plum::web {

// Opens the address in a new tab of the browser.
void openInNewTab(const std::string& url);

// Starts copying the saved files to the browser's storage; one copy at a time, a request
// during a copy makes another follow it. Counts the request as a commit the page tracks.
void makeDurable();

// Tells the page the first frame is shown: the loading bar goes.
void firstFrameShown();

// Tells the page the game could not start, and why: the page says so in place of the
// loading bar.
void startFailed(const std::string& why);

}  // namespace plum::web
