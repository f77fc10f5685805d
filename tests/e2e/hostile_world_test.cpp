// The game in a hostile world: a data folder that is full or read-only and a cache folder
// that is a file. Each gives one clear log line or message, the game keeps running frames,
// and nothing already saved is lost. (A store locked by another process: automation_test.)
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/program.h"
#include "game/encrypted_prefs.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/headless_session.h"

namespace plum {
namespace {

using json = nlohmann::json;

struct HostileWorld : ::testing::Test {
    test::HeadlessSession session{{.seed = 5, .clock = ""}};
    const test::TempFolder& dir = session.folder();
    std::filesystem::path data = session.dataFolder();

    std::vector<std::string> args(const std::string& cache = {}) const {
        std::vector<std::string> args = session.arguments();
        args.insert(args.end(),
                    {"--cache-dir", cache.empty() ? (dir.path() / "cache").string() : cache});
        return args;
    }
    static json ok(test::Program& game, const json& request) {
        json answer = game.request(request);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        return answer;
    }
    // One spin from tap to rest; its result is committed at the end of the frame it ends in.
    static void spin(test::Program& game) {
        ok(game, {{"op", "tap"}, {"sprite", "Images/bt_spin"}});
        ok(game, {{"op", "run"}, {"seconds", 15}});
    }
    static long countLines(const json& lines, const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const json& line) {
            return line.get<std::string>().starts_with(start);
        });
    }
    // The saved spin count and whether the saved credits balance; the store must open.
    std::pair<int, bool> savedBooks() {
        Log log(false);
        auto prefs = Preferences::open(data / "prefs.sqlite", log);
        EncryptedPrefs store(*prefs,
                             StoreSecrets{"testpassphraseaaaaaaaaaaaaaaa0001",
                                          "testpassphrasebbbbbbbbbbbbbbb0002",
                                          {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}});
        const int spins = store.GetInt("SpinCount", 0);
        return {spins, store.GetInt("Credit", 300) == 300 + store.GetInt("WinAll", 0) - 3 * spins};
    }
};

// Files may grow only a little (a full disk, as far as the game can tell): commits fail once
// the journal reaches the limit, the game plays on, and quit names what it could not save.
TEST_F(HostileWorld, AFullDataFolderLosesNothingAlreadySaved) {
    {
        test::Program game(args());
        spin(game);
        ok(game, {{"op", "quit"}});
        ASSERT_EQ(game.finish(), 0);
    }
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit small = normal;
    // Bytes: above the 32 KiB of the shared-memory index, so that the store opens; the
    // journal then holds a few commits and is full.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    test::Program game(args());
    setrlimit(RLIMIT_FSIZE, &normal);

    // Spins until a commit fails; the ones before it landed.
    int savedSpins = 1;
    json lines = json::array();
    const auto readLog = [&] {
        const json answer = ok(game, {{"op", "log"}});
        for (const auto& line : answer["lines"]) lines.push_back(line);
        return countLines(lines, "Preferences commit failed");
    };
    for (int i = 0; i < 40 && readLog() == 0; ++i) {
        spin(game);
        if (readLog() == 0) ++savedSpins;
    }
    spin(game);  // the game plays on, and says nothing more about the same outage
    EXPECT_GT(ok(game, {{"op", "run"}, {"seconds", 1}})["time"].get<double>(), 0);
    EXPECT_LE(readLog(), 1) << lines.dump();

    const json answer = game.request({{"op", "quit"}});
    EXPECT_FALSE(answer["ok"].get<bool>()) << lines.dump();
    EXPECT_NE(answer["error"].dump().find("SpinCount"), std::string::npos) << answer;
    EXPECT_EQ(game.finish(), 1);
    // The log, echoed on stderr: one line for the outage, one for what quit could not save.
    const std::string err = game.stderrText + game.drainErrors();
    std::size_t failures = 0;
    for (auto at = err.find("Preferences commit failed"); at != std::string::npos;
         at = err.find("Preferences commit failed", at + 1))
        ++failures;
    EXPECT_EQ(failures, 1u) << err;
    EXPECT_NE(err.find("Preferences not saved on quit"), std::string::npos) << err;

    const auto [spins, balanced] = savedBooks();
    EXPECT_GE(spins, savedSpins) << lines.dump();
    EXPECT_TRUE(balanced);
}

// The names and bytes of the files of the saved state in a folder; none when it does not
// exist. The notification scheduler's own file beside them is no part of the saved state.
std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("notifications.sqlite")) continue;
        std::stringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

struct ReadOnlyCase {
    const char* what;
    bool saved;                                           // a spin was played and saved before
    enum Folder { READ_ONLY, WRITABLE, MISSING } folder;  // WRITABLE: only the file is read-only
};

// A store the game may not write: one line says so, the saved progress is shown, frames and
// spins go on, quit names what it could not save, and no file in the folder changes (no
// journal or index is left behind either).
TEST_F(HostileWorld, AReadOnlyStorePlaysOnAndChangesNothing) {
    const std::vector<ReadOnlyCase> cases{
        {"saved progress in a read-only folder", true, ReadOnlyCase::READ_ONLY},
        {"a read-only file in a writable folder", true, ReadOnlyCase::WRITABLE},
        {"a first start in a read-only empty folder", false, ReadOnlyCase::READ_ONLY},
        {"a first start where the folder cannot be made", false, ReadOnlyCase::MISSING},
    };
    using std::filesystem::perms;
    const auto file = data / "prefs.sqlite";
    const auto readOnly = perms::owner_read | perms::group_read | perms::others_read;
    const auto readOnlyFolder =
        readOnly | perms::owner_exec | perms::group_exec | perms::others_exec;
    std::filesystem::permissions(dir.path(), perms::others_exec, std::filesystem::perm_options::add);
    // The superuser writes anywhere, so the game then runs as an ordinary user.
    std::vector<std::string> launcher;
    if (geteuid() == 0) launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder != ReadOnlyCase::MISSING) std::filesystem::create_directories(data);
        int savedCredit = 300;
        int savedSpins = 0;
        if (c.saved) {
            test::Program game(args());
            spin(game);
            savedCredit = ok(game, {{"op", "state"}})["game"]["credit"].get<int>();
            savedSpins = 1;
            ok(game, {{"op", "quit"}});
            ASSERT_EQ(game.finish(), 0);
            std::filesystem::permissions(file, readOnly);
        }
        const auto writes = perms::owner_write | perms::group_write | perms::others_write;
        if (c.folder == ReadOnlyCase::MISSING) {
            std::filesystem::permissions(dir.path(), writes, std::filesystem::perm_options::remove);
        } else {
            std::filesystem::permissions(
                data, c.folder == ReadOnlyCase::READ_ONLY ? readOnlyFolder : perms::all);
        }
        const auto before = contents(data);

        test::Program game(args(), launcher);
        json state = ok(game, {{"op", "state"}})["game"];
        EXPECT_EQ(state["credit"].get<int>(), savedCredit);
        EXPECT_EQ(state["spin_count"].get<int>(), savedSpins);
        spin(game);
        state = ok(game, {{"op", "state"}})["game"];
        // The spin ran to rest and its result is held, though not saved.
        EXPECT_FALSE(state["isSpinning"].get<bool>());
        EXPECT_EQ(state["credit"].get<int>(),
                  savedCredit - state["bet"].get<int>() + state["win"].get<int>());
        EXPECT_GT(ok(game, {{"op", "run"}, {"seconds", 1}})["time"].get<double>(), 0);
        const json lines = ok(game, {{"op", "log"}})["lines"];
        EXPECT_EQ(countLines(lines, "Preferences file \"" + file.string() + "\""), 1)
            << lines.dump();
        EXPECT_EQ(countLines(lines, "Preferences"), 1) << lines.dump();

        const json answer = game.request({{"op", "quit"}});
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer;
        const std::string error = answer["error"].dump();
        EXPECT_NE(error.find("read-only"), std::string::npos) << error;
        EXPECT_NE(error.find("SpinCount"), std::string::npos) << error;
        EXPECT_EQ(game.finish(), 1);
        EXPECT_TRUE(contents(data) == before) << "a file in the folder was changed";
        EXPECT_EQ(std::filesystem::exists(data), c.folder != ReadOnlyCase::MISSING);

        if (c.folder == ReadOnlyCase::MISSING) {
            std::filesystem::permissions(dir.path(), perms::owner_write,
                                         std::filesystem::perm_options::add);
        } else {
            std::filesystem::permissions(data, perms::owner_all);
        }
        if (c.saved) {
            std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
            EXPECT_EQ(savedBooks(), std::make_pair(1, true));
        }
        std::filesystem::remove_all(data);
    }
}

// A read-only notifications file in a writable folder: the reminders are kept in memory
// with one line that says so, leaving and returning write nothing more to the log, and
// neither the file nor a journal beside it appears or changes.
TEST_F(HostileWorld, AReadOnlyNotificationsFileIsKeptInMemoryWithOneLine) {
    {
        test::Program game(args());
        ok(game, {{"op", "pause"}});
        ok(game, {{"op", "quit"}});
        ASSERT_EQ(game.finish(), 0);
    }
    using std::filesystem::perms;
    const auto file = data / "notifications.sqlite";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::permissions(data, perms::all);
    std::filesystem::permissions(dir.path(), perms::others_exec, std::filesystem::perm_options::add);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        std::filesystem::permissions(entry.path(), perms::others_read | perms::others_write,
                                     std::filesystem::perm_options::add);
    std::filesystem::permissions(file, perms::others_write, std::filesystem::perm_options::remove);
    std::stringstream before;
    before << std::ifstream(file, std::ios::binary).rdbuf();
    std::vector<std::string> launcher;
    if (geteuid() == 0) launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

    test::Program game(args(), launcher);
    for (int i = 0; i < 3; ++i) {
        ok(game, {{"op", "pause"}});
        ok(game, {{"op", "resume"}});
        ok(game, {{"op", "run"}, {"seconds", 2}});
    }
    const json lines = ok(game, {{"op", "log"}})["lines"];
    EXPECT_EQ(countLines(lines, "Notifications"), 1) << lines.dump();
    EXPECT_EQ(countLines(lines, "Notifications kept in memory for this run"), 1) << lines.dump();
    EXPECT_FALSE(ok(game, {{"op", "service"}, {"name", "notifications"}})["scheduled"].empty());
    ok(game, {{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
    std::stringstream after;
    after << std::ifstream(file, std::ios::binary).rdbuf();
    EXPECT_TRUE(after.str() == before.str()) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-shm"));
}

// The cache folder is a file: one line says so, and the game plays and saves as usual.
TEST_F(HostileWorld, ACacheFolderThatIsAFileIsReportedOnce) {
    const auto cache = dir.path() / "cache-file";
    std::ofstream(cache) << "not a folder\n";
    test::Program game(args(cache.string()));
    spin(game);
    const json lines = ok(game, {{"op", "log"}})["lines"];
    EXPECT_EQ(countLines(lines, "Cache folder"), 1) << lines.dump();
    ok(game, {{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
    EXPECT_EQ(savedBooks(), std::make_pair(1, true));
    std::stringstream kept;
    kept << std::ifstream(cache).rdbuf();
    EXPECT_EQ(kept.str(), "not a folder\n");
}

}  // namespace
}  // namespace plum
