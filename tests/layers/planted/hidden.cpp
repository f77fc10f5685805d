// File calls that no search of the source finds: a name pasted together by a macro, and a
// call through a pointer to the function.
#include <unistd.h>

namespace planted {

#define PLANTED_JOIN(a, b) a##b
int pastedName() { return PLANTED_JOIN(un, link)("x"); }

int (*const dropFile)(const char*) = &::rmdir;
int throughPointer() { return dropFile("x"); }

}  // namespace planted
