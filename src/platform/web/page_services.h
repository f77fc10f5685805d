#pragma once
// What the browser page around the game provides: a new tab for an address, messages on
// the page, and making the saved files durable in the browser's storage (IndexedDB). The
// page's script (page/page.js) does the browser's side.
#include <string>

namespace plum::web {

// Opens the address in a new tab of the browser.
void openInNewTab(const std::string& url);

// Starts copying the saved files to the browser's storage; one copy at a time, a request
// during a copy makes another follow it. Counts the request as a commit the page tracks.
void makeDurable();

// Whether the browser refused storage: the page already says nothing is saved.
bool storageRefused();

// Shows a line of text on the page above the game (empty: hides it).
void showPageMessage(const std::string& text);

// Tells the page the first frame is shown: the loading bar goes.
void firstFrameShown();

}  // namespace plum::web
