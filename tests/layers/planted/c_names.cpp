// File calls in the C library's and POSIX's spellings: through the global scope, through std,
// and through a using-declaration that leaves no trace of the name at the call.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace planted {

int globalRemove() { return ::remove("x"); }
int standardRename() { return std::rename("x", "y"); }
int posixOpen() { return ::open("x", O_RDONLY); }
int makeFolder() { return mkdir("x", 0700); }

using std::fopen;
bool usingDeclared() { return fopen("x", "r") != nullptr; }

}  // namespace planted
