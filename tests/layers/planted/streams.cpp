// File calls of the C++ standard library: a file stream and the file system.
#include <filesystem>
#include <fstream>

namespace planted {

void writeStream() { std::ofstream("x") << 1; }
bool removePath() { return std::filesystem::remove("x"); }

}  // namespace planted
