#pragma once
// `plumparade --list-notifications`: the notifications kept in the data folder, one line
// each (id, status word, local fire time, text, separated by tabs), after marking delivered
// those due by the wall clock (--clock if given, else the system's). In texts a line break,
// carriage return and tab are written as \n, \r and \t, another control byte as \xHH and a
// backslash as \\, so each entry stays on its line. Needs no display.
#include <ostream>

#include "app/options.h"

namespace plum {

// Returns the exit code: 0, or 2 when the notifications file cannot be read (said on `err`).
int listNotifications(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace plum
