#pragma once
// SQLite's memory set up for the game's stores, before any of them opens.

namespace plum {

// Each connection's page cache starts empty and grows a page at a time. SQLite would
// otherwise take room for 20 pages (about 90 KB) up front for every connection and keep it
// while the connection is open; the game's stores are a few pages each, and three are open
// for the whole run. Takes effect only before SQLite's first use in the process; later it
// changes nothing.
void useSmallSqliteCaches();

}  // namespace plum
