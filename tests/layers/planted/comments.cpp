// What the file rule must let pass: file calls named in comments and strings, and members
// and other scopes' functions that share a file call's name.
// fopen("x"), ::remove("x"), std::rename("x", "y"), unlink("x"), std::ofstream("x") << 1;
/* std::filesystem::remove("x"); mkdir("x", 0700); open("x", 0); */
#include <string>

namespace planted {

// Defined out of line, so that their symbols are in the object for the rule to read.
struct Store {
    bool open(const std::string& name);
    bool remove(const std::string& name);
    static int unlink(int id);
};
bool Store::open(const std::string& name) { return !name.empty(); }
bool Store::remove(const std::string& name) { return name.size() > 1; }
int Store::unlink(int id) { return id + 1; }

int sameNames(Store& store) {
    const std::string call = "fopen(\"x\", \"r\"); remove(\"y\");";
    return (store.open(call) ? 1 : 0) + (store.remove("y") ? 2 : 0) + Store::unlink(3);
}

}  // namespace planted
