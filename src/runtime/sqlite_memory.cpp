#include "runtime/sqlite_memory.h"

#include <sqlite3.h>

namespace plum {

void useSmallSqliteCaches() {
    // No memory of its own and no pages made ahead: SQLite allocates each page as it needs it.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, static_cast<void*>(nullptr), 0, 0);
}

}  // namespace plum
