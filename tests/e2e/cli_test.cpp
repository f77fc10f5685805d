/*
 * Checks how the program reads its command line, chooses its folders and refuses to start. Some
 * tests call parseOptions directly with a made-up environment and password entry; others run the
 * whole program with runToEnd and look at its exit code, its output and the files it leaves. Code
 * 2 stands for a refused start, 1 for a screenshot that could not be written and 0 for success.
 * The Startup fixture keeps one data folder per test, so a second run in the same test meets the
 * store that the first one made.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/options.h"
#include "e2e/program.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

// A command line that has to be refused, with a part of the message that has to explain why.
struct Bad {
    const char* what;
    std::vector<std::string> args;
    const char* says;
};

class CommandLine : public ::testing::TestWithParam<Bad> {};

TEST_P(CommandLine, RefusesWithUsageAndCodeTwo) {
    std::string err;
    // The null pointer stands where other tests pass a string for the standard output, which this
    // one does not look at.
    EXPECT_EQ(test::runToEnd(GetParam().args, nullptr, &err), 2);
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_NE(err.find("usage:"), std::string::npos);
}

// Sizes of 16385 are tried on each side separately, so that a check of one side alone would be
// noticed. The names contain spaces, which gtest does not allow in a test name, so they go through
// caseName. In the last case the reserved argument comes after another one and is refused for
// that.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        Bad{"unknown option", {"--bogus"}, "unknown option --bogus"},
        Bad{"headless without a mode", {"--headless"}, "exactly one of --automation and --frames"},
        Bad{"automation and frames", {"--headless", "--automation", "--frames", "3"},
            "exactly one of"},
        Bad{"frames not a number", {"--headless", "--frames", "x"}, "--frames takes"},
        Bad{"screen without its density", {"--headless", "--frames", "3", "--screen", "1080x1920"},
            "--screen takes"},
        Bad{"clock in month 13", {"--headless", "--frames", "3", "--clock", "2026-13-01T00:00:00Z"},
            "--clock takes"},
        Bad{"negative seed", {"--headless", "--frames", "3", "--seed", "-1"}, "--seed takes"},
        Bad{"frames without a value", {"--headless", "--frames"}, "--frames needs a value"},
        Bad{"empty data dir", {"--headless", "--frames", "1", "--data-dir", ""},
            "--data-dir needs a non-empty"},
        Bad{"empty cache dir", {"--headless", "--frames", "1", "--cache-dir", ""},
            "--cache-dir needs a non-empty"},
        Bad{"screenshot over 16384",
            {"--headless", "--frames", "1", "--screen", "20000x40000@480", "--screenshot", "x.png"},
            "at most 16384"},
        Bad{"width over 16384", {"--headless", "--frames", "1", "--screen", "16385x16@480"},
            "at most 16384"},
        Bad{"height over 16384", {"--headless", "--frames", "1", "--screen", "16x16385@480"},
            "at most 16384"},
        Bad{"a renderer of no name", {"--renderer", "vulkan"}, "--renderer takes auto"},
        Bad{"a renderer without its name", {"--renderer"}, "--renderer takes auto"},
        Bad{"the web client's own argument after another",
            {"--headless", "--web-client-process", "3", "1"}, "is reserved"}),
    test::caseName<Bad>);

// The largest size still accepted, one below the 16385 refused above. The parameterised cases are
// registered as Cases/CommandLine, so a plain TEST can share the suite name with them.
TEST(CommandLine, TakesScreensUpTo16384ASide) {
    // The environment given here has no variable set at all, so the result does not depend on the
    // machine that runs the test.
    const auto parsed = parseOptions({"--headless", "--frames", "1", "--screen", "16384x16384@480"},
                                     ".", [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->screen.width, 16384);
    EXPECT_EQ(parsed.options->screen.height, 16384);
}

// The cache folder receives downloaded pictures under names a server chooses; it may never
// be, hold or lie in the data folder, where the saved state lives.
struct FolderCase {
    const char* what;
    // An empty text leaves the option off the command line, which is not the same as passing an
    // empty folder; that is refused in the cases above.
    const char* data;   // below the test's folder; empty: from XDG_DATA_HOME
    const char* cache;  // the same; empty: from XDG_CACHE_HOME
    // Null leaves the variable unset. Any other value is taken below the test's folder, so the
    // program sees an absolute path.
    const char* xdgData;
    const char* xdgCache;
    const char* says;  // empty: accepted
};

class Folders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(Folders, ACacheFolderThatIsHoldsOrLiesInTheDataFolderIsRefused) {
    const FolderCase& c = GetParam();
    test::TempFolder dir;
    // Only real/saved and the link to real exist. Other paths in the cases, such as real/x or
    // real/saved2, are never created, so the comparison has to work for folders that are not there
    // yet.
    std::filesystem::create_directories(dir.path() / "real" / "saved");
    std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    // The lambda below captures nothing and reaches the folder and the case through these statics.
    // They are assigned anew for every case, since a static initialiser would run just for the
    // first.
    static std::filesystem::path root;
    static const FolderCase* current;
    root = dir.path();
    current = &c;
    const auto env = [](const char* name) -> std::optional<std::string> {
        const std::string var = name;
        const char* value = var == "XDG_DATA_HOME"    ? current->xdgData
                            : var == "XDG_CACHE_HOME" ? current->xdgCache
                                                      : nullptr;
        // HOME is always the test's folder, so the default places lie inside it and not in the
        // home of whoever runs the test.
        if (var == "HOME") return root.string();
        // Variables other than the three named here, such as the one for the config folder, are
        // reported as unset.
        if (!value) return std::nullopt;
        return (root / value).string();
    };
    std::vector<std::string> args{"--headless", "--frames", "1"};
    if (*c.data) args.insert(args.end(), {"--data-dir", (dir.path() / c.data).string()});
    if (*c.cache) args.insert(args.end(), {"--cache-dir", (dir.path() / c.cache).string()});
    const auto parsed = parseOptions(args, ".", env);
    // An empty text means that the folders have to be accepted, and then there is no message to
    // look for.
    if (!*c.says) {
        EXPECT_TRUE(parsed.options) << parsed.error;
        return;
    }
    ASSERT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
}

// Equal folders are tried under different spellings, so comparing the texts is not enough. With
// the XDG variables the program adds its own folder name: data below xdg/plumparade becomes
// xdg/plumparade/plumparade, and cache below xdg becomes xdg/plumparade, which holds it. The name
// saved2 begins like saved but is a neighbour, so a comparison of leading characters would wrongly
// refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Folders,
    ::testing::Values(
        FolderCase{"same_folder", "real/saved", "real/saved", nullptr, nullptr,
                   "is the data folder"},
        FolderCase{"same_with_a_trailing_slash", "real/saved", "real/saved/", nullptr, nullptr,
                   "is the data folder"},
        FolderCase{"same_through_dot_dot", "real/saved", "real/x/../saved", nullptr, nullptr,
                   "is the data folder"},
        FolderCase{"same_through_a_link", "real/saved", "link/saved", nullptr, nullptr,
                   "is the data folder"},
        FolderCase{"cache_inside_data", "real/saved", "real/saved/pictures", nullptr, nullptr,
                   "is inside the data folder"},
        FolderCase{"cache_holds_data", "real/saved", "real", nullptr, nullptr,
                   "holds the data folder"},
        FolderCase{"cache_holds_data_through_a_link", "real/saved", "link", nullptr, nullptr,
                   "holds the data folder"},
        FolderCase{"xdg_folders_set_equal", "", "", "xdg", "xdg", "is the data folder"},
        FolderCase{"xdg_cache_holds_the_data", "", "", "xdg/plumparade", "xdg",
                   "holds the data folder"},
        FolderCase{"home_defaults", "", "", nullptr, nullptr, ""},
        FolderCase{"side_by_side", "real/saved", "real/cache", nullptr, nullptr, ""},
        FolderCase{"a_name_that_only_starts_alike", "real/saved", "real/saved2", nullptr, nullptr,
                   ""}),
    test::caseName<FolderCase>);

// The base-directory rules: relative XDG values are ignored, and without an absolute HOME the
// home is the user's in the password database. Any step away from the usual place gives the
// one line the log writes at start.
struct BaseCase {
    const char* what;
    // An empty text is a different input from null, but the cases expect the same result and the
    // same note for both.
    const char* home;  // null: unset
    const char* xdgData;
    const char* xdgCache;
    const char* xdgConfig;
    const char* passwd;  // null: no entry
    // Added after the fixed arguments; used to name folders outright.
    std::vector<std::string> args;
    // Null here means that the whole command line is refused, and the two expected folders below
    // are then not looked at.
    const char* data;  // expected; null: refused
    const char* cache;
    const char* config;
    const char* note;  // what the log line says after "Saved state in <data> ("; empty: none
};

class BaseFolders : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseFolders, FollowTheBaseDirectoryRules) {
    // As in the folder tests, lambdas without captures read the case through a static pointer,
    // which has to be set before parseOptions is called.
    static const BaseCase* current;
    current = &GetParam();
    const BaseCase& c = GetParam();
    const auto env = [](const char* name) -> std::optional<std::string> {
        const std::string var = name;
        const char* value = var == "HOME"              ? current->home
                            : var == "XDG_DATA_HOME"   ? current->xdgData
                            : var == "XDG_CACHE_HOME"  ? current->xdgCache
                            : var == "XDG_CONFIG_HOME" ? current->xdgConfig
                                                       : nullptr;
        // Null becomes an unset variable, while an empty text is passed on as a variable that is
        // set but empty.
        if (!value) return std::nullopt;
        return std::string(value);
    };
    // Stands in for the password database, so that the real user's entry has no influence on the
    // result.
    const auto passwd = []() -> std::optional<std::string> {
        if (!current->passwd) return std::nullopt;
        return std::string(current->passwd);
    };
    std::vector<std::string> args{"--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto parsed = parseOptions(args, ".", env, passwd);
    // Without a usable home the refusal has to say so, and there are no options to compare.
    if (!c.data) {
        ASSERT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find("no home folder"), std::string::npos) << parsed.error;
        return;
    }
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->dataDir, std::filesystem::path(c.data));
    EXPECT_EQ(parsed.options->cacheDir, std::filesystem::path(c.cache));
    EXPECT_EQ(parsed.options->configDir, std::filesystem::path(c.config));
    // The note is compared whole, not searched for a part. For the case home_unset it reads "Saved
    // state in /p/.local/share/plumparade (" followed by the reason and a closing bracket.
    if (!*c.note)
        EXPECT_EQ(parsed.options->folderNote, "");
    else
        EXPECT_EQ(parsed.options->folderNote,
                  "Saved state in " + std::string(c.data) + " (" + c.note + ")");
}

// The home folder matters only where a base folder is still missing. With all three XDG values
// absolute, an unset HOME without a password entry is fine and leaves no note; with just the data
// folder missing, the same situation is refused. Folders given as options are used as they are, /s
// and /k, without the program's name added. Two ignored values share one note, joined by a
// semicolon. A relative home in the password database counts as none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseFolders,
    ::testing::Values(
        BaseCase{"home",
                 "/h",
                 nullptr,
                 nullptr,
                 nullptr,
                 "/p",
                 {},
                 "/h/.local/share/plumparade",
                 "/h/.cache/plumparade",
                 "/h/.config/plumparade",
                 ""},
        BaseCase{"absolute_xdg_folders",
                 "/h",
                 "/d",
                 "/c",
                 "/g",
                 "/p",
                 {},
                 "/d/plumparade",
                 "/c/plumparade",
                 "/g/plumparade",
                 ""},
        BaseCase{"empty_xdg_folders",
                 "/h",
                 "",
                 "",
                 "",
                 "/p",
                 {},
                 "/h/.local/share/plumparade",
                 "/h/.cache/plumparade",
                 "/h/.config/plumparade",
                 ""},
        BaseCase{"relative_xdg_data_home",
                 "/h",
                 "saved",
                 "/c",
                 "/g",
                 "/p",
                 {},
                 "/h/.local/share/plumparade",
                 "/c/plumparade",
                 "/g/plumparade",
                 "XDG_DATA_HOME \"saved\" is not an absolute path and is ignored"},
        BaseCase{"relative_cache_and_config",
                 "/h",
                 "/d",
                 "./c",
                 "g/x",
                 "/p",
                 {},
                 "/d/plumparade",
                 "/h/.cache/plumparade",
                 "/h/.config/plumparade",
                 "XDG_CACHE_HOME \"./c\" is not an absolute path and is ignored; "
                 "XDG_CONFIG_HOME \"g/x\" is not an absolute path and is ignored"},
        BaseCase{"home_unset",
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 "/p",
                 {},
                 "/p/.local/share/plumparade",
                 "/p/.cache/plumparade",
                 "/p/.config/plumparade",
                 "HOME is not set; the home folder /p is the user's in the password database"},
        BaseCase{"home_empty",
                 "",
                 nullptr,
                 nullptr,
                 nullptr,
                 "/p",
                 {},
                 "/p/.local/share/plumparade",
                 "/p/.cache/plumparade",
                 "/p/.config/plumparade",
                 "HOME is not set; the home folder /p is the user's in the password database"},
        BaseCase{"home_relative",
                 "h",
                 "/d",
                 "/c",
                 nullptr,
                 "/p",
                 {},
                 "/d/plumparade",
                 "/c/plumparade",
                 "/p/.config/plumparade",
                 "HOME \"h\" is not an absolute path; the home folder /p is the user's in "
                 "the password database"},
        BaseCase{"home_unset_but_not_needed",
                 nullptr,
                 "/d",
                 "/c",
                 "/g",
                 nullptr,
                 {},
                 "/d/plumparade",
                 "/c/plumparade",
                 "/g/plumparade",
                 ""},
        BaseCase{"home_unset_folders_given",
                 nullptr,
                 nullptr,
                 nullptr,
                 "/g",
                 nullptr,
                 {"--data-dir", "/s", "--cache-dir", "/k"},
                 "/s",
                 "/k",
                 "/g/plumparade",
                 ""},
        BaseCase{"no_home_anywhere",
                 nullptr,
                 nullptr,
                 "/c",
                 "/g",
                 nullptr,
                 {},
                 nullptr,
                 nullptr,
                 nullptr,
                 ""},
        BaseCase{"a_relative_home_in_the_password_database",
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 "p",
                 {},
                 nullptr,
                 nullptr,
                 nullptr,
                 ""}),
    test::caseName<BaseCase>);

// The rule from the folder tests, here seen from outside through the real program: the refusal
// reaches the exit code and the error output.
TEST(CommandLine, ACacheFolderInTheDataFolderEndsTheProgramWithCodeTwo) {
    test::TempFolder dir;
    std::string err;
    EXPECT_EQ(test::runToEnd({"--headless", "--frames", "1", "--data-dir", dir.path().string(),
                              "--cache-dir", (dir.path() / "cache").string()},
                             nullptr, &err),
              2);
    EXPECT_NE(err.find("is inside the data folder"), std::string::npos) << err;
    // The refusal comes before the store is opened, so no file for it appears in the data folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite"));
}

TEST(CommandLine, HelpPrintsUsage) {
    std::string out;
    // Help that was asked for goes to the standard output with code 0, while the usage shown after
    // a bad argument goes to the error output with code 2.
    EXPECT_EQ(test::runToEnd({"--help"}, &out), 0);
    EXPECT_NE(out.find("--headless"), std::string::npos);
    // And the keys of the window, each with what it does.
    for (const char* line : {"Space", "Escape", "F11, Alt+Enter", "sound on or off", "max bet"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

TEST(CommandLine, VersionPrintsTheGamesNameAndVersion) {
    std::string out;
    EXPECT_EQ(test::runToEnd({"--version"}, &out), 0);
    // The whole output is compared, so any additional line, such as a log message, would fail the
    // test.
    EXPECT_EQ(out, std::string("Plum Parade ") + PLUM_PROJECT_VERSION + "\n");
}

struct Startup : ::testing::Test {
    test::TempFolder dir;
    // A short run of two frames with a fixed seed. The data folder is the same on every call,
    // which lets a test run the program, alter the store and run it again.
    std::vector<std::string> args(const std::filesystem::path& settings) {
        return {
            "--headless", "--frames",        "2",      "--data-dir", (dir.path() / "data").string(),
            "--settings", settings.string(), "--seed", "1"};
    }
    // Writes over the file of an earlier call. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the program starts.
    std::filesystem::path writeSettings(const std::string& text) {
        const auto file = dir.path() / "settings.json";
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(Startup, FramesRunPrintsTheState) {
    std::string out;
    ASSERT_EQ(test::runToEnd(args(writeSettings(test::kTestSettings)), &out), 0);
    // Parsing the whole output as one JSON value also proves that nothing else was printed there.
    const auto state = nlohmann::json::parse(out);
    EXPECT_EQ(state["credit"], 300);
    // The test does not create the data folder itself, so the program must have made both the
    // folder and the store.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite"));
}

#ifdef PLUM_SCREENSHOTS
// A screenshot that cannot be written (a full device, a FIFO) ends the run with code 1 and
// the reason, never with success.
TEST_F(Startup, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const auto fifo = dir.path() / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // On Linux /dev/full accepts being opened but fails every write as if the disk were full. The
    // FIFO has no reader, so opening it for writing in the ordinary way would wait.
    for (const std::string& target : {std::string("/dev/full"), fifo.string()}) {
        auto command = args(writeSettings(test::kTestSettings));
        command.insert(command.end(), {"--screenshot", target});
        std::string out, err;
        EXPECT_EQ(test::runToEnd(command, &out, &err), 1) << target;
        EXPECT_NE(err.find("cannot write " + target), std::string::npos) << err;
        // The state that a successful run prints must be missing, so a script cannot take the
        // failed run for a good one.
        EXPECT_EQ(out, "") << target;
    }
}
#endif

TEST_F(Startup, APrefsFileThatIsNoDatabaseStopsTheProgramUntouched) {
    std::filesystem::create_directories(dir.path() / "data");
    const auto prefs = dir.path() / "data" / "prefs.sqlite";
    const std::string junk = "this is not a database, and it stays as it is\n";
    // The file is there before the first start, so the program meets it where it would otherwise
    // create its own store.
    std::ofstream(prefs) << junk;
    std::string err;
    EXPECT_EQ(test::runToEnd(args(writeSettings(test::kTestSettings)), nullptr, &err), 2);
    EXPECT_NE(err.find("prefs.sqlite"), std::string::npos) << err;
    std::stringstream kept;
    kept << std::ifstream(prefs).rdbuf();
    // The bytes have to be the same as before: the program may not replace or repair a file that
    // it does not recognise.
    EXPECT_EQ(kept.str(), junk);
}

TEST_F(Startup, ADamagedStoreStopsTheProgramUntouched) {
    const auto settings = writeSettings(test::kTestSettings);
    // A first, normal run creates the valid store that is damaged next.
    ASSERT_EQ(test::runToEnd(args(settings)), 0);
    const auto prefs = dir.path() / "data" / "prefs.sqlite";
    // Cutting the file in half keeps its beginning, with SQLite's header, and loses the rest.
    // Unlike the plain text in the test above, it still starts like a database.
    std::filesystem::resize_file(prefs, std::filesystem::file_size(prefs) / 2);
    // Read after the cut, because the damaged bytes are the ones that have to be kept.
    std::stringstream damaged;
    damaged << std::ifstream(prefs, std::ios::binary).rdbuf();

    std::string err;
    EXPECT_EQ(test::runToEnd(args(settings), nullptr, &err), 2);
    EXPECT_NE(err.find(prefs.string() + "\": is damaged"), std::string::npos) << err;
    std::stringstream kept;
    kept << std::ifstream(prefs, std::ios::binary).rdbuf();
    // Comparing inside EXPECT_TRUE keeps the binary contents of both files out of the failure
    // message.
    EXPECT_TRUE(kept.str() == damaged.str()) << "the file was changed";
}

// A trigger in the store would run on every save (this one erases every row): the store
// is refused as damaged before anything is saved into it.
TEST_F(Startup, AStoreWithATriggerStopsTheProgramUntouched) {
    const auto settings = writeSettings(test::kTestSettings);
    ASSERT_EQ(test::runToEnd(args(settings)), 0);
    const auto prefs = dir.path() / "data" / "prefs.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "CREATE TRIGGER wipe AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The connection is closed before the file is read, so the copy taken next already holds the
    // trigger and the test itself changes nothing afterwards.
    sqlite3_close(db);
    std::stringstream before;
    before << std::ifstream(prefs, std::ios::binary).rdbuf();

    std::string err;
    EXPECT_EQ(test::runToEnd(args(settings), nullptr, &err), 2);
    EXPECT_NE(err.find(prefs.string() + "\": is damaged"), std::string::npos) << err;
    // The message has to name the trigger as well, so that the user learns what is wrong with the
    // store.
    EXPECT_NE(err.find("trigger wipe"), std::string::npos) << err;
    std::stringstream kept;
    kept << std::ifstream(prefs, std::ios::binary).rdbuf();
    EXPECT_TRUE(kept.str() == before.str()) << "the file was changed";
}

// An asset manifest the game cannot play with is refused at start with the reason, as a bad
// content file is, before the store is opened: no blank game that plays on.
struct ManifestCase {
    const char* what;
    // Edits the parsed manifest in place and may replace it with a value of another type, as the
    // cases with a list, a text or a number do.
    std::function<void(nlohmann::json&)> change;  // of the installed manifest
    const char* says;
};

class Manifests : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(Manifests, ThatTheGameCannotUseStopTheStartWithCodeTwo) {
    test::TempFolder dir;
    const auto installed = test::sourceDir() / "assets";
    const auto assets = dir.path() / "assets";
    // The new assets folder receives the content file and the changed manifest only, with no
    // pictures, fonts or sounds. The refusal therefore has to come from reading the manifest.
    std::filesystem::create_directories(assets);
    std::filesystem::copy_file(installed / "content.json", assets / "content.json");
    nlohmann::json manifest = nlohmann::json::parse(std::ifstream(installed / "manifest.json"));
    // Starts from the installed manifest, so what the case changes is the only difference from the
    // one the game ships with.
    GetParam().change(manifest);
    std::ofstream(assets / "manifest.json") << manifest.dump();
    std::ofstream(dir.path() / "settings.json") << test::kTestSettings;

    std::string out, err;
    EXPECT_EQ(test::runToEnd({"--headless", "--frames", "1", "--assets", assets.string(),
                              "--settings", (dir.path() / "settings.json").string(), "--data-dir",
                              (dir.path() / "data").string()},
                             &out, &err),
              2);
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    // No state is printed and no store is created, which shows that the check comes before both.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite"));
}

// The parts have to be non-empty objects: an empty object and a list are both reported as listing
// nothing. The case a_list wraps the complete manifest in an array, so its content is right but
// its outer type is wrong. In the last case the other sounds remain, and the error comes from
// comparing the content file with the manifest.
INSTANTIATE_TEST_SUITE_P(
    Cases, Manifests,
    ::testing::Values(
        ManifestCase{"empty_object", [](nlohmann::json& m) { m = nlohmann::json::object(); },
                     "lists no sprites"},
        ManifestCase{"a_list", [](nlohmann::json& m) { m = nlohmann::json::array({m}); },
                     "is not a JSON object"},
        ManifestCase{"a_text", [](nlohmann::json& m) { m = "sprites"; }, "is not a JSON object"},
        ManifestCase{"null", [](nlohmann::json& m) { m = nullptr; }, "is not a JSON object"},
        ManifestCase{"a_number", [](nlohmann::json& m) { m = 3; }, "is not a JSON object"},
        ManifestCase{"no_fonts", [](nlohmann::json& m) { m.erase("fonts"); }, "lists no fonts"},
        ManifestCase{"empty_sounds",
                     [](nlohmann::json& m) { m["sounds"] = nlohmann::json::object(); },
                     "lists no sounds"},
        ManifestCase{"sprites_a_list",
                     [](nlohmann::json& m) { m["sprites"] = nlohmann::json::array(); },
                     "lists no sprites"},
        ManifestCase{"a_sound_of_the_content_missing",
                     [](nlohmann::json& m) { m["sounds"].erase("Sounds/win"); },
                     "names the sound \"Sounds/win\", which the asset manifest does not list"}),
    test::caseName<ManifestCase>);

TEST_F(Startup, BadSettingsStopTheProgramWithoutShowingSecrets) {
    // One text that is not JSON, one with a passphrase that is too short and one whose salt ends
    // in letters that are not hexadecimal digits.
    const std::vector<std::string> broken{
        "not json",
        R"({"store": {"passphrase_a": "tooshort", "passphrase_b": "testpassphrasebbbbbbbbbbbbbbb0002", "salt": "0011223344556677"}})",
        R"({"store": {"passphrase_a": "testpassphraseaaaaaaaaaaaaaaa0001", "passphrase_b": "testpassphrasebbbbbbbbbbbbbbb0002", "salt": "00112233445566ZZ"}})"};
    for (const auto& text : broken) {
        std::string err;
        EXPECT_EQ(test::runToEnd(args(writeSettings(text)), nullptr, &err), 2) << text;
        // Searches for the rejected values and for the start of the valid passphrases, since an
        // error about one field must not print its neighbours either.
        EXPECT_EQ(err.find("tooshort"), std::string::npos) << err;
        EXPECT_EQ(err.find("testpassphrase"), std::string::npos) << err;
        EXPECT_EQ(err.find("00112233445566ZZ"), std::string::npos) << err;
    }
    std::string err;
    // A settings file that does not exist is refused with the same code, and here the message does
    // have to name the file.
    EXPECT_EQ(test::runToEnd(args(dir.path() / "missing.json"), nullptr, &err), 2);
    EXPECT_NE(err.find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace plum
