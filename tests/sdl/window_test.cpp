// The program with its window: under Xvfb, a real X click on SPIN in a letterboxed window
// spins the reels, which stop on the positions drawn at the start of the spin; without a
// display the program says to use --headless; headless screenshots at several screen
// sizes show the same layout scaled.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/program.h"
#include "platform/sdl/sdl_handles.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

using json = nlohmann::json;

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns what it printed.
std::string output(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer;
        while (fgets(buffer.data(), buffer.size(), p)) text += buffer.data();
        pclose(p);
    }
    return text;
}

// Where the window sits and how large it is, from xdotool.
struct Geometry {
    int width = 0, height = 0;
};
Geometry geometryOf(const std::string& window) {
    std::istringstream lines(output("xdotool getwindowgeometry --shell " + window));
    Geometry g;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) g.width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) g.height = std::stoi(line.substr(7));
    }
    return g;
}

// Where the window's drawing area sits on the screen and how large it is, from xwininfo,
// which, unlike xdotool, gives the position right when a window manager has framed it.
struct ScreenPlace {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenPlace&, const ScreenPlace&) = default;
};
std::ostream& operator<<(std::ostream& out, const ScreenPlace& p) {
    return out << p.width << "x" << p.height << " at " << p.x << "," << p.y;
}
ScreenPlace screenPlaceOf(const std::string& window) {
    std::istringstream lines(output("xwininfo -id " + window));
    ScreenPlace p;
    auto after = [](const std::string& line, const std::string& label, int& value) {
        const auto at = line.find(label);
        if (at != std::string::npos) value = std::stoi(line.substr(at + label.size()));
    };
    for (std::string line; std::getline(lines, line);) {
        after(line, "Absolute upper-left X:", p.x);
        after(line, "Absolute upper-left Y:", p.y);
        after(line, "Width:", p.width);
        after(line, "Height:", p.height);
    }
    return p;
}

// The kept place file as the window test reads it.
ScreenPlace keptPlace(const std::filesystem::path& file) {
    std::ifstream in(file);
    const json j = json::parse(in, nullptr, false);
    if (!j.is_object()) return {};
    return {j.value("x", 0), j.value("y", 0), j.value("width", 0), j.value("height", 0)};
}

// A window manager running on the test's X server for as long as the object lives, so
// windows get frames and title bars as on a player's desktop.
class WindowManager {
public:
    WindowManager() {
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&pid_, name, nullptr, nullptr, argv, environ) != 0) pid_ = 0;
        // Ready once it has named itself on the root window (20 s at most: a loaded two-core
        // machine runs several of these at once).
        for (int i = 0; pid_ && i < 400 && !ready(); ++i) usleep(50'000);
    }
    ~WindowManager() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    static bool ready() {
        return output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
               std::string::npos;
    }

private:
    pid_t pid_ = 0;
};

const json* findSprite(const json& node, const std::string& sprite) {
    if (node.value("sprite", "") == sprite) return &node;
    for (const auto& child : node["children"])
        if (const json* found = findSprite(child, sprite)) return found;
    return nullptr;
}

bool anyReelSpinning(const json& state) {
    for (const auto& reel : state["reels"])
        if (reel["isSpinning"].get<bool>()) return true;
    return false;
}

// Runs the game in short steps until `done` holds, for ten seconds of real time at most, and
// says whether it came to hold. The window takes its input from the X server, which on a busy
// machine may hand an event over late: a fixed wait would then judge too early, or blame the
// late event on whatever the test does next.
template <class Done>
bool waitFor(test::Program& game, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        game.request({{"op", "run"}, {"seconds", 0.05}});
    }
    return true;
}

std::vector<std::string> windowArgs(const test::TempFolder& dir) {
    return {"--automation",
            "--screen",
            "540x960@240",
            "--seed",
            "7",
            "--data-dir",
            (dir.path() / "data").string(),
            "--clock",
            "2026-06-01T12:00:00Z"};
}

class InWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PLUM_UNDER_XVFB")) {
            if (!onPath("Xvfb") || !onPath("xdotool"))
                GTEST_SKIP() << "Xvfb or xdotool is missing";
            const char* source = std::getenv("PLUM_SOURCE_DIR");
            ASSERT_NE(source, nullptr) << "PLUM_SOURCE_DIR is not set";
            // Run this very test again inside a virtual X server of its own.
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::string command = "PLUM_UNDER_XVFB=1 '" + std::string(source) +
                                        "/scripts/with_xvfb.sh' " + screen() + "x24 '" + self +
                                        "' --gtest_filter=" + info->test_suite_name() + "." +
                                        info->name() + " 2>&1";
            FILE* p = popen(command.c_str(), "r");
            ASSERT_NE(p, nullptr);
            std::string text;
            std::array<char, 512> buffer;
            while (fgets(buffer.data(), buffer.size(), p)) text += buffer.data();
            const int status = pclose(p);
            EXPECT_EQ(status, 0) << text;
            skipBody_ = true;
            return;
        }
        // The window keeps its place in the config folder: a scratch one, not the user's.
        setenv("XDG_CONFIG_HOME", (configHome_.path() / "config").string().c_str(), 1);
        // SDL loads and unloads the X11, GL and D-Bus libraries itself; what they keep at exit
        // could not be traced to a library once it is unloaded. In the sanitizer build the
        // program therefore runs with a shim that keeps libraries mapped, so the leak check
        // stays on and names each library (the suppressions list the few that leak).
        if (const char* asan = std::getenv("ASAN_OPTIONS")) {
            setenv("ASAN_OPTIONS", (std::string(asan) + ":verify_asan_link_order=0").c_str(), 1);
            setenv("LD_PRELOAD", PLUM_KEEP_LIBRARIES_LOADED, 1);
        }
    }
    // The virtual X server's screen.
    virtual std::string screen() const { return "1280x1024"; }
    test::TempFolder configHome_;
    bool skipBody_ = false;
};

// On a wide desktop, where the portrait frame gets bars in a window and fullscreen.
class InWideWindow : public InWindow {
protected:
    std::string screen() const override { return "1920x1080"; }
};

// A window's pixels as the X server holds them (xwd's dump), as ARGB words.
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
WindowPixels windowPixels(const std::string& window) {
    std::string dump;
    if (FILE* p = popen(("xwd -silent -id " + window).c_str(), "r")) {
        std::array<char, 65536> buffer;
        std::size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) dump.append(buffer.data(), n);
        pclose(p);
    }
    auto field = [&](std::size_t i) {  // the header's big-endian 32-bit fields
        const auto* b = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * i;
        return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
               (std::uint32_t{b[2]} << 8) | b[3];
    };
    WindowPixels out;
    if (dump.size() < 100 || field(11) != 32) return out;  // 32 bits a pixel only
    const std::size_t start = field(0) + field(19) * 12;  // header, name, then the colours
    const std::size_t stride = field(12);
    const bool lsbFirst = field(7) == 0;
    out.width = static_cast<int>(field(4));
    out.height = static_cast<int>(field(5));
    if (dump.size() < start + stride * out.height) return {};
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const auto* b =
                reinterpret_cast<const unsigned char*>(dump.data()) + start + y * stride + 4 * x;
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                lsbFirst ? (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) |
                               (std::uint32_t{b[1]} << 8) | b[0]
                         : (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                               (std::uint32_t{b[2]} << 8) | b[3];
        }
    return out;
}

TEST_F(InWindow, ClickOnSpinInALetterboxedWindowSpinsAndStopsOnTheDrawnPositions) {
    if (skipBody_) return;
    test::TempFolder dir;
    test::Program game(windowArgs(dir));
    const json first = game.request({{"id", 1}, {"op", "run"}, {"seconds", 0.3}});
    ASSERT_TRUE(first["ok"].get<bool>()) << first.dump();
    const std::string window = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    // Landscape: the portrait frame gets bars left and right.
    std::system(("xdotool windowsize --sync " + id + " 800 600").c_str());
    waitFor(game, [&] {
        const Geometry now = geometryOf(id);
        return now.width == 800 && now.height == 600;
    });
    const Geometry g = geometryOf(id);
    ASSERT_EQ(g.width, 800);
    ASSERT_EQ(g.height, 600);
    // The window takes keys too: one marks when the X server has handed over what came
    // before it.
    std::system(("xdotool windowfocus --sync " + id).c_str());

    json state = game.request({{"op", "state"}});
    const float designW = state["game"]["W_WIDTH"].get<float>();
    const float designH = state["game"]["W_HEIGHT"].get<float>();
    const int creditBefore = state["game"]["credit"].get<int>();
    const json tree = game.request({{"op", "tree"}});
    const json* spin = findSprite(tree["root"], "Images/bt_spin");
    ASSERT_NE(spin, nullptr);
    const float x = (*spin)["world"][0].get<float>(), y = (*spin)["world"][1].get<float>();
    auto click = [&](float px, float py) {
        std::system(("xdotool mousemove --window " + id + " " +
                     std::to_string(static_cast<int>(px)) + " " +
                     std::to_string(static_cast<int>(py)) + " click 1")
                        .c_str());
    };
    auto spinning = [&] {
        state = game.request({{"op", "state"}});
        return state["game"]["isSpinning"].get<bool>();
    };

    // Where SPIN would be if the frame were stretched over the window: in the bar, nothing.
    // M (sound off) follows the click: once the sound is off, the click has been handled.
    const json soundBefore = state["game"]["isSound"];
    click(400 + x * 800 / designW, 300 - y * 600 / designH);
    std::system("xdotool key m");
    ASSERT_TRUE(waitFor(game, [&] {
        return game.request({{"op", "state"}})["game"]["isSound"] != soundBefore;
    })) << "the key after the click never arrived";
    EXPECT_FALSE(spinning());

    // Where the letterboxed frame shows it.
    const float ppu = std::min(800 / designW, 600 / designH);
    click(400 + x * ppu, 300 - y * ppu);
    EXPECT_TRUE(waitFor(game, spinning)) << state.dump();
    bool sawSpinning = anyReelSpinning(state);
    for (int i = 0; i < 100 && state["game"]["isSpinning"].get<bool>(); ++i) {
        game.request({{"op", "run"}, {"seconds", 0.1}});
        state = game.request({{"op", "state"}});
        sawSpinning = sawSpinning || anyReelSpinning(state);
    }
    EXPECT_TRUE(sawSpinning);
    ASSERT_FALSE(anyReelSpinning(state));
    EXPECT_EQ(state["game"]["credit"].get<int>(),
              creditBefore - state["game"]["bet"].get<int>() + state["game"]["win"].get<int>());
    for (int i = 0; i < 3; ++i) {
        // The payline row is the third cell from the bottom.
        EXPECT_EQ(state["reels"][i]["items"][2], state["game"]["reel_index"][0][i]) << "reel " << i;
    }
    if (state["game"]["win"].get<int>() > 0) {
        EXPECT_TRUE(state["effects"]["isRunLineEffect"].get<bool>() ||
                    state["credits"]["_current"] != state["credits"]["_number"]);
    }

    const auto shot = dir.path() / "window.png";
    const json answer = game.request({{"op", "screenshot"}, {"file", shot.string()}});
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    sdl::SurfacePtr image(IMG_Load(shot.string().c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->h, 600);
    EXPECT_NEAR(image->w, 600 * designW / designH, 1);
    game.request({{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
}

// Real X key presses into the window, one table of (what is in front, key) and what
// happens: the main screen's keys act only while it is in front, Escape closes what is in
// front, Alt+Enter and F11 switch fullscreen instead of spinning.
TEST_F(InWindow, KeysActOnWhatIsInFront) {
    if (skipBody_) return;
    test::TempFolder dir;
    test::Program game(windowArgs(dir));
    game.request({{"op", "run"}, {"seconds", 0.3}});
    const std::string window = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    std::system(("xdotool windowfocus --sync " + id).c_str());
    auto state = [&] { return game.request({{"op", "state"}})["game"]; };
    auto tap = [&](const char* sprite) {
        const json answer = game.request({{"op", "tap"}, {"sprite", sprite}});
        game.request({{"op", "run"}, {"seconds", 0.2}});
        return answer["ok"].get<bool>();
    };
    auto infoOpen = [&] {
        return findSprite(game.request({{"op", "tree"}})["root"], "Images/popup_empty") != nullptr;
    };
    auto freeOpen = [&] { return state()["isFreeView"].get<bool>(); };
    // The log since the row's key, and how many fullscreen switches it says.
    std::vector<std::string> lines;
    auto switches = [&] {
        const json answer = game.request({{"op", "log"}});
        for (const auto& l : answer["lines"]) lines.push_back(l.get<std::string>());
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("Window ", 0) == 0; });
    };

    enum class Front { Main, Info, FreeCredits };
    enum class Then { Nothing, BetOne, Spin, InfoOpens, FreeOpens, SoundOff, Closes, Fullscreen };
    struct Row {
        Front front;
        const char* key;  // as xdotool names it
        Then then;
    };
    const std::vector<Row> table{
        {Front::Main, "b", Then::BetOne},
        {Front::Main, "m", Then::SoundOff},
        {Front::Main, "i", Then::InfoOpens},
        {Front::Main, "f", Then::FreeOpens},
        {Front::Info, "space", Then::Nothing},
        {Front::Info, "Return", Then::Nothing},
        {Front::Info, "x", Then::Nothing},
        {Front::Info, "Escape", Then::Closes},
        {Front::FreeCredits, "space", Then::Nothing},
        {Front::FreeCredits, "b", Then::Nothing},
        {Front::FreeCredits, "Escape", Then::Closes},
        {Front::Main, "alt+Return", Then::Fullscreen},
        {Front::Main, "F11", Then::Fullscreen},
        {Front::Main, "Return", Then::Spin},
    };
    for (const Row& row : table) {
        const std::string what = std::string("key ") + row.key + " with " +
                                 (row.front == Front::Main   ? "the main screen"
                                  : row.front == Front::Info ? "the info screen"
                                                             : "free credits") +
                                 " in front";
        if (row.front == Front::Info) {
            ASSERT_TRUE(tap("Images/bt_setting")) << what;
            ASSERT_TRUE(waitFor(game, infoOpen)) << what;
        }
        if (row.front == Front::FreeCredits) {
            ASSERT_TRUE(tap("Images/bt_free")) << what;
            ASSERT_TRUE(waitFor(game, freeOpen)) << what;
        }
        const json before = state();
        game.request({{"op", "log"}});  // only this row's lines below
        lines.clear();
        // A row where nothing may happen ends with F11 twice, fullscreen and back, which acts
        // whatever is in front: X hands keys over in order, so once both switches are seen
        // the row's own key has been handled too, and cannot act later on another row.
        const std::string keys =
            std::string(row.key) + (row.then == Then::Nothing ? " F11 F11" : "");
        const long switchesWanted =
            row.then == Then::Nothing ? 2 : row.then == Then::Fullscreen ? 1 : 0;
        std::system(("xdotool key --clearmodifiers " + keys).c_str());
        // Each row waits until its key has been seen to act before judging.
        auto happened = [&](const json& now) {
            switch (row.then) {
                case Then::Nothing:
                case Then::Fullscreen: return switches() >= switchesWanted;
                case Then::BetOne: return now["bet"] != before["bet"];
                case Then::Spin: return now["isSpinning"].get<bool>();
                case Then::InfoOpens: return infoOpen();
                case Then::FreeOpens: return now["isFreeView"].get<bool>();
                case Then::SoundOff: return now["isSound"] != before["isSound"];
                case Then::Closes:
                    return row.front == Front::Info ? !infoOpen()
                                                    : !now["isFreeView"].get<bool>();
            }
            return true;
        };
        const bool arrived = waitFor(game, [&] { return happened(state()); });
        ASSERT_TRUE(arrived || row.then != Then::Nothing)
            << what << ": the keys after it never arrived: " << testing::PrintToString(lines);
        const json after = state();
        EXPECT_EQ(after["isSpinning"].get<bool>(), row.then == Then::Spin) << what;
        EXPECT_EQ(after["credit"].get<int>() == before["credit"].get<int>(), row.then != Then::Spin)
            << what;
        EXPECT_EQ(after["bet"] != before["bet"], row.then == Then::BetOne) << what;
        EXPECT_EQ(after["isSound"] != before["isSound"], row.then == Then::SoundOff) << what;
        if (row.front == Front::Main) {
            EXPECT_EQ(after["isFreeView"].get<bool>(), row.then == Then::FreeOpens) << what;
            EXPECT_EQ(infoOpen(), row.then == Then::InfoOpens) << what;
        } else {
            const bool open =
                row.front == Front::Info ? infoOpen() : after["isFreeView"].get<bool>();
            EXPECT_EQ(open, row.then != Then::Closes) << what;
        }
        // The window says when it switched: the first switch goes fullscreen, the next back.
        // Only the switches the row asked for (its key or the two after it) are there.
        EXPECT_EQ(switches(), switchesWanted) << what << ": " << testing::PrintToString(lines);
        // Back to the main screen alone for the next row, and the restoring key seen to act
        // before the next row's key goes out.
        if (infoOpen() || freeOpen()) {
            std::system("xdotool key Escape");
            ASSERT_TRUE(waitFor(game, [&] { return !infoOpen() && !freeOpen(); })) << what;
        }
        if (row.then == Then::SoundOff) {
            std::system("xdotool key m");
            ASSERT_TRUE(waitFor(game, [&] { return state()["isSound"] == before["isSound"]; }))
                << what << ": the sound did not come back";
        }
    }
    game.request({{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
}

// The window keeps its size and place across runs in $XDG_CONFIG_HOME/plumparade/window.json,
// and a file that is not one of ours is passed by with one log line.
// A data folder held by a running game: a window run with frames is refused with its code on
// the terminal, and a player's start says so on the desktop as well, before any window of
// its own opens, and ends once the message is closed.
TEST_F(InWindow, ASecondCopyOnAHeldDataFolderIsRefusedAndAPlayerIsToldOnTheDesktop) {
    if (skipBody_) return;
    test::TempFolder dir;
    const std::string data = (dir.path() / "data").string();
    test::Program holder({"--headless", "--automation", "--data-dir", data});
    ASSERT_TRUE(holder.request({{"op", "state"}})["ok"].get<bool>());

    std::string err;
    EXPECT_EQ(test::runToEnd({"--frames", "30", "--data-dir", data}, nullptr, &err), 3);
    EXPECT_NE(err.find("the game is already running on the data folder " + data), std::string::npos)
        << err;

    test::Program player({"--data-dir", data});
    // The message is the only window on the desktop (the holder has none). SDL names it in a
    // way xdotool's search misses, so the window tree is read instead.
    std::string id;
    for (int i = 0; i < 100 && id.empty(); ++i) {
        id = output(
            "xwininfo -root -tree | grep '\"Plum Parade\"' | grep -o '0x[0-9a-f]*' | "
            "head -n 1");
        id = id.substr(0, id.find('\n'));
        if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(id.empty()) << "no message on the desktop";
    std::system(("xdotool windowfocus --sync " + id + " key Return").c_str());
    EXPECT_EQ(player.finish(), 3);
    EXPECT_NE(player.drainErrors().find("the game is already running"), std::string::npos);
    holder.request({{"op", "quit"}});
    EXPECT_EQ(holder.finish(), 0);
}

TEST_F(InWindow, KeepsItsSizeAndPlaceAcrossRuns) {
    if (skipBody_) return;
    test::TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    const auto file = dir.path() / "config" / "plumparade" / "window.json";
    auto windowId = [] {
        const std::string w = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
        return w.substr(0, w.find('\n'));
    };
    {
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const std::string id = windowId();
        std::system(("xdotool windowsize --sync " + id + " 600 820").c_str());
        // The place kept is the one the program knows at the end: it draws at the new size
        // (the frame letterboxed to the window's height) once it has taken the resize in.
        const auto shot = dir.path() / "resized.png";
        EXPECT_TRUE(waitFor(game, [&] {
            game.request({{"op", "screenshot"}, {"file", shot.string()}});
            sdl::SurfacePtr image(IMG_Load(shot.string().c_str()));
            return image && image->h == 820;
        })) << "the window never drew at 600x820";
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const std::string id = windowId();
        waitFor(game, [&] {
            const Geometry now = geometryOf(id);
            return now.width == 600 && now.height == 820;
        });
        const Geometry g = geometryOf(id);
        EXPECT_EQ(g.width, 600);
        EXPECT_EQ(g.height, 820);
        // The phone shape still comes from --screen.
        const json state = game.request({{"op", "state"}});
        EXPECT_EQ(state["game"]["S_WIDTH"].get<float>(), 540);
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
    std::ofstream(file) << R"({"colour": "plum"})";
    {
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const json lines = game.request({{"op", "log"}})["lines"];
        int said = 0;
        for (const auto& l : lines) said += l.get<std::string>().rfind("Window place ", 0) == 0;
        EXPECT_EQ(said, 1) << lines.dump();
        EXPECT_NE(geometryOf(windowId()).width, 600);
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
    // A FIFO there would hold the start until something wrote into it: passed by the same
    // way, and replaced by the place kept at the end.
    std::filesystem::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    {
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const json lines = game.request({{"op", "log"}})["lines"];
        int said = 0;
        for (const auto& l : lines)
            said += l.get<std::string>().find("ignored: the file is not a regular file") !=
                    std::string::npos;
        EXPECT_EQ(said, 1) << lines.dump();
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// Under a window manager, which frames the window: after one drag by its title bar the
// window reopens five times exactly where it was left, and the place kept stays the same.
// (Applied before SDL knew the frame, the place was taken for the frame's and every run
// opened the window lower and further right by the frame's size.)
TEST_F(InWindow, ADraggedWindowReopensWhereItWasLeft) {
    if (skipBody_) return;
    if (!onPath("openbox") || !onPath("xwininfo") || !onPath("xprop"))
        GTEST_SKIP() << "openbox, xwininfo or xprop is missing";
    WindowManager manager;
    ASSERT_TRUE(WindowManager::ready()) << "the window manager did not start";
    test::TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    const auto file = dir.path() / "config" / "plumparade" / "window.json";
    auto windowId = [] {
        const std::string w = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
        return w.substr(0, w.find('\n'));
    };
    ScreenPlace left;
    {
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.5}});
        const std::string id = windowId();
        const ScreenPlace start = screenPlaceOf(id);
        // Dragged by the title bar, above the drawing area, up and to the left.
        std::system(("xdotool mousemove " + std::to_string(start.x + 100) + " " +
                     std::to_string(start.y - 8) + " mousedown 1 sleep 0.1 mousemove " +
                     std::to_string(start.x + 70) + " " + std::to_string(start.y - 20) +
                     " sleep 0.1 mousemove " + std::to_string(start.x + 40) + " " +
                     std::to_string(start.y - 38) + " sleep 0.1 mouseup 1")
                        .c_str());
        ASSERT_TRUE(waitFor(game, [&] { return screenPlaceOf(id).x == start.x - 60; }))
            << "the drag did not move the window from " << start;
        left = screenPlaceOf(id);
        EXPECT_EQ(left.y, start.y - 30);
        game.request({{"op", "run"}, {"seconds", 0.2}});
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
    EXPECT_EQ(keptPlace(file), left);
    for (int run = 1; run <= 5; ++run) {
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.5}});
        const std::string id = windowId();
        waitFor(game, [&] { return screenPlaceOf(id) == left; });
        EXPECT_EQ(screenPlaceOf(id), left) << "run " << run;
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
        EXPECT_EQ(keptPlace(file), left) << "run " << run;
    }
    EXPECT_LE(left.y + left.height, 1024);
}

// A real mouse over SPIN changes its look (its picture grows), and the look goes once the
// mouse has left.
TEST_F(InWindow, TheMouseOverAButtonChangesItsLook) {
    if (skipBody_) return;
    test::TempFolder dir;
    test::Program game(windowArgs(dir));
    game.request({{"op", "run"}, {"seconds", 0.3}});
    const std::string w = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
    const std::string id = w.substr(0, w.find('\n'));
    ASSERT_FALSE(id.empty());
    const json state = game.request({{"op", "state"}});
    const float designW = state["game"]["W_WIDTH"].get<float>();
    const float designH = state["game"]["W_HEIGHT"].get<float>();
    const json tree = game.request({{"op", "tree"}});
    const json* spin = findSprite(tree["root"], "Images/bt_spin");
    ASSERT_NE(spin, nullptr);
    const auto shot = dir.path() / "look.png";
    auto ring = [&] {
        game.request({{"op", "screenshot"}, {"file", shot.string()}});
        sdl::SurfacePtr loaded(IMG_Load(shot.string().c_str()));
        if (!loaded) return std::vector<Uint32>{};
        sdl::SurfacePtr image(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        const float ppu = static_cast<float>(image->h) / designH;
        const float cx = image->w / 2.0f + (*spin)["world"][0].get<float>() * ppu;
        const float cy = image->h / 2.0f - (*spin)["world"][1].get<float>() * ppu;
        const float hw = (*spin)["size"][0].get<float>() * ppu / 2;
        const float hh = (*spin)["size"][1].get<float>() * ppu / 2;
        std::vector<Uint32> pixels;  // the rectangle and a little around it
        for (int y = static_cast<int>(cy - hh * 1.05f); y <= static_cast<int>(cy + hh * 1.05f); ++y)
            for (int x = static_cast<int>(cx - hw * 1.05f); x <= static_cast<int>(cx + hw * 1.05f);
                 ++x)
                if (x >= 0 && y >= 0 && x < image->w && y < image->h)
                    pixels.push_back(
                        static_cast<const Uint32*>(image->pixels)[y * image->pitch / 4 + x]);
        return pixels;
    };
    auto differing = [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
        return n;
    };
    const std::vector<Uint32> before = ring();
    ASSERT_FALSE(before.empty());
    const Geometry g = geometryOf(id);
    const float ppu = std::min(g.width / designW, g.height / designH);
    const int mx = static_cast<int>(g.width / 2.0f + (*spin)["world"][0].get<float>() * ppu);
    const int my = static_cast<int>(g.height / 2.0f - (*spin)["world"][1].get<float>() * ppu);
    std::system(("xdotool mousemove --window " + id + " " + std::to_string(mx) + " " +
                 std::to_string(my))
                    .c_str());
    EXPECT_TRUE(waitFor(game, [&] { return differing(ring(), before) > before.size() / 4; }))
        << "hovering over SPIN changed too few of its pixels";
    std::system(("xdotool mousemove --window " + id + " 5 5").c_str());
    EXPECT_TRUE(waitFor(game, [&] { return differing(ring(), before) == 0; }))
        << "the look stayed after the mouse left";
    EXPECT_FALSE(game.request({{"op", "state"}})["game"]["isSpinning"].get<bool>());
    game.request({{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
}

// The bars beside the portrait frame, in a 1600x900 window and fullscreen at 1920x1080, show
// the game's own backdrop, never plain black: in what the X server shows, no pixel of the
// bars is black, and they are not of one colour.
TEST_F(InWideWindow, TheBarsBesideTheFrameShowTheGamesBackdrop) {
    if (skipBody_) return;
    if (!onPath("xwd") || !onPath("openbox") || !onPath("xprop"))
        GTEST_SKIP() << "xwd, openbox or xprop is missing";
    // Fullscreen is the window manager's to grant.
    WindowManager manager;
    ASSERT_TRUE(WindowManager::ready()) << "the window manager did not start";
    test::TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    const auto file = dir.path() / "config" / "plumparade" / "window.json";
    struct Case {
        const char* what;
        const char* kept;
        int width, height;
    };
    for (const Case& c : {
             Case{"a 1600x900 window",
                  R"({"x": 100, "y": 60, "width": 1600, "height": 900, "fullscreen": false})",
                  1600, 900},
             Case{"fullscreen at 1920x1080",
                  R"({"x": 100, "y": 60, "width": 1600, "height": 900, "fullscreen": true})",
                  1920, 1080},
         }) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << c.kept;
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const std::string w = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
        const std::string id = w.substr(0, w.find('\n'));
        ASSERT_FALSE(id.empty());
        WindowPixels shown;
        waitFor(game, [&] {
            shown = windowPixels(id);
            return shown.width == c.width && shown.height == c.height;
        });
        ASSERT_EQ(shown.width, c.width) << c.what;
        ASSERT_EQ(shown.height, c.height) << c.what;
        game.request({{"op", "run"}, {"seconds", 0.3}});
        shown = windowPixels(id);
        // The frame is 540:960 at the window's full height, centred.
        const int frameWidth = c.height * 540 / 960;
        const int bar = (c.width - frameWidth) / 2 - 2;
        long black = 0, samples = 0;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < c.height; y += 3)
            for (int x = 0; x < bar; x += 3)
                for (int side : {x, c.width - 1 - x}) {
                    const std::uint32_t rgb = shown.at(side, y) & 0xffffff;
                    black += rgb == 0;
                    ++samples;
                    colours.insert(rgb);
                }
        EXPECT_EQ(black, 0) << c.what << ": " << black << " of " << samples << " are black";
        EXPECT_GT(colours.size(), 50u) << c.what << ": the bars are nearly one colour";
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
}

// Ctrl+Q ends a window run as closing the window does: by itself, with its orderly quit
// (the place kept, exit 0).
TEST_F(InWindow, CtrlQQuitsTheGame) {
    if (skipBody_) return;
    test::TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    test::Program game({"--frames", "36000", "--screen", "540x960@240", "--data-dir",
                        (dir.path() / "data").string()});
    const std::string w = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
    const std::string id = w.substr(0, w.find('\n'));
    ASSERT_FALSE(id.empty());
    std::system(("xdotool windowfocus --sync " + id + " key --clearmodifiers ctrl+q").c_str());
    // Ended by itself: a zombie waiting for the test, well before its 36000 frames.
    auto ended = [&] {
        std::ifstream stat("/proc/" + std::to_string(game.pid()) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return state == "Z";
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended() && std::chrono::steady_clock::now() < until) usleep(20'000);
    EXPECT_TRUE(ended()) << "still running 10 s after Ctrl+Q";
    EXPECT_EQ(game.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "config" / "plumparade" / "window.json"));
}

// Xvfb's GL is Mesa's llvmpipe, which rasterises on the CPU (and a machine without a GPU
// device is not even asked for its GL driver): left to itself the window draws
// with SDL's software renderer and says why; the environment or the command line still
// forces either renderer.
TEST_F(InWindow, PicksTheSoftwareRendererWhenGLDrawsOnTheCPU) {
    if (skipBody_) return;
    struct Case {
        const char* environment;  // PLUM_RENDERER, if set
        const char* option;       // --renderer, if given
        const char* renderer;
        const char* why;
    };
    for (const Case& c : {
             Case{nullptr, nullptr, "software", "on the CPU"},
             Case{"gpu", nullptr, "opengl", nullptr},
             Case{"gpu", "software", "software", "as asked"},
             Case{nullptr, "gpu", "opengl", nullptr},
         }) {
        const std::string what = std::string("PLUM_RENDERER=") +
                                 (c.environment ? c.environment : "(unset)") + " --renderer " +
                                 (c.option ? c.option : "(none)");
        if (c.environment) {
            setenv("PLUM_RENDERER", c.environment, 1);
        } else {
            unsetenv("PLUM_RENDERER");
        }
        test::TempFolder dir;
        std::vector<std::string> args = windowArgs(dir);
        if (c.option) args.insert(args.end(), {"--renderer", c.option});
        test::Program game(args);
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const json lines = game.request({{"op", "log"}})["lines"];
        bool shown = false, said = false;
        for (const auto& l : lines) {
            const std::string line = l.get<std::string>();
            shown = shown || line.rfind(std::string("First frame shown with the ") + c.renderer +
                                            " renderer",
                                        0) == 0;
            said = said || (line.rfind("Drawing with the software renderer", 0) == 0 &&
                            line.find(c.why ? c.why : "") != std::string::npos);
        }
        EXPECT_TRUE(shown) << what << ": " << lines.dump();
        EXPECT_EQ(said, c.why != nullptr) << what << ": " << lines.dump();
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
    }
}

// A kept size or place the desktop (1280x1024 here) cannot show is fitted to it, with one
// log line: a 16384x16384 window would cost gigabytes of pixels, and one placed off every
// display could not be reached.
TEST_F(InWindow, AKeptPlaceIsFittedToTheDesktop) {
    if (skipBody_) return;
    if (!onPath("xwininfo")) GTEST_SKIP() << "xwininfo is missing";
    test::TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    const auto file = dir.path() / "config" / "plumparade" / "window.json";
    struct Case {
        const char* kept;
        ScreenPlace opens;
    };
    for (const Case& c : {
             Case{R"({"x": 0, "y": 0, "width": 16384, "height": 16384})", {0, 0, 1280, 1024}},
             Case{R"({"x": 900, "y": 700, "width": 600, "height": 820})", {680, 204, 600, 820}},
             Case{R"({"x": -9000, "y": 5000, "width": 540, "height": 900})",
                  {370, 62, 540, 900}},
         }) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << c.kept;
        test::Program game(windowArgs(dir));
        game.request({{"op", "run"}, {"seconds", 0.3}});
        const std::string w = output("xdotool search --sync --name 'Plum Parade' | head -n 1");
        const std::string id = w.substr(0, w.find('\n'));
        waitFor(game, [&] { return screenPlaceOf(id) == c.opens; });
        EXPECT_EQ(screenPlaceOf(id), c.opens) << c.kept;
        const json lines = game.request({{"op", "log"}})["lines"];
        int said = 0;
        for (const auto& l : lines)
            said += l.get<std::string>().rfind("Window place fitted to the desktop", 0) == 0;
        EXPECT_EQ(said, 1) << c.kept << ": " << lines.dump();
        game.request({{"op", "quit"}});
        EXPECT_EQ(game.finish(), 0);
        EXPECT_EQ(keptPlace(file), c.opens) << c.kept;
    }
}

// A closed terminal's SIGHUP ends the window game as its close button does: the process
// exits with 0 within a second, the window's place is kept and the reminders are scheduled.
TEST_F(InWindow, SighupClosesTheWindowInOrderWithinASecond) {
    if (skipBody_) return;
    test::TempFolder dir;
    const auto place = configHome_.path() / "config" / "plumparade" / "window.json";
    test::Program game(windowArgs(dir));
    ASSERT_TRUE(game.request({{"op", "run"}, {"seconds", 0.3}})["ok"].get<bool>());
    ASSERT_EQ(kill(game.pid(), SIGHUP), 0);
    const auto code = game.exitWithin(std::chrono::milliseconds(1000));
    ASSERT_TRUE(code.has_value()) << "still running a second after SIGHUP";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(place));
    std::string out, err;
    ASSERT_EQ(test::runToEnd({"--list-notifications", "--data-dir", (dir.path() / "data").string(),
                              "--clock", "2026-06-01T12:00:00Z"},
                             &out, &err),
              0)
        << err;
    EXPECT_NE(out.find("\tscheduled\t"), std::string::npos) << out;
}

// A FIFO in place of the window icon and of a sound, in a copy of the program's folder: the
// window opens and plays, one line names each, and quit ends the process within a second.
TEST_F(InWindow, AFifoInPlaceOfTheIconOrASoundIsPassedBy) {
    if (skipBody_) return;
    test::TempFolder dir;
    const auto bin = dir.path() / "bin";
    const auto built = test::programPath().parent_path();
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(built / "plumparade", bin / "plumparade");
    for (const char* folder : {"assets", "config"})
        std::filesystem::copy(built / folder, bin / folder, std::filesystem::copy_options::recursive);
    const auto icon = bin / "assets" / "Icons" / "plumparade-64.png";
    const auto sound = bin / "assets" / "Sounds" / "button.wav";
    for (const auto& file : {icon, sound}) {
        std::filesystem::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Lets a program stuck in opening a FIFO go after a while, so the test ends.
    struct Releaser {
        std::atomic<bool> done{false};
        std::thread thread;
        ~Releaser() {
            done = true;
            thread.join();
        }
    } releaser;
    releaser.thread = std::thread([&] {
        for (int i = 0; i < 500 && !releaser.done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!releaser.done) {
            for (const auto& file : {icon, sound}) {
                const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto started = std::chrono::steady_clock::now();
    test::Program game(windowArgs(dir), {}, bin / "plumparade");
    game.request({{"op", "run"}, {"seconds", 0.3}});
    game.request({{"op", "tap"}, {"sprite", "Images/bt_betone"}});  // the button's sound
    game.request({{"op", "run"}, {"seconds", 0.3}});
    const json lines = game.request({{"op", "log"}})["lines"];
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4))
        << "the start or a sound waited on a FIFO";
    int icons = 0, sounds = 0;
    for (const auto& line : lines) {
        const std::string text = line.get<std::string>();
        icons += text.starts_with("No window icon: ") &&
                 text.find("is not a regular file") != std::string::npos;
        sounds += text.starts_with("Cannot load sound Sounds/button: ") &&
                  text.find("is not a regular file") != std::string::npos;
    }
    EXPECT_EQ(icons, 1) << lines.dump();
    EXPECT_EQ(sounds, 1) << lines.dump();
    game.request({{"op", "quit"}});
    EXPECT_TRUE(game.exitWithin(std::chrono::milliseconds(1000)).has_value());
    unsetenv("SDL_AUDIODRIVER");
}

TEST(WithoutDisplay, TheProgramNamesHeadlessAndExitsWithTwo) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    test::TempFolder dir;
    std::string err;
    const int code = test::runToEnd({"--frames", "1", "--data-dir", (dir.path() / "data").string()},
                                    nullptr, &err);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

// The SPIN button's centre is green at every screen size: the layout scales with it.
TEST(HeadlessScreenshots, ShowTheSameLayoutAtEveryScreenSize) {
    for (const char* screen : {"540x960@240", "1080x1920@480", "1080x2340@420", "1536x2048@320"}) {
        test::TempFolder dir;
        test::Program game({"--headless", "--automation", "--screen", screen, "--seed", "3",
                            "--data-dir", (dir.path() / "data").string()});
        game.request({{"op", "run"}, {"seconds", 0.2}});
        const json state = game.request({{"op", "state"}});
        const json tree = game.request({{"op", "tree"}});
        const json* spin = findSprite(tree["root"], "Images/bt_spin");
        ASSERT_NE(spin, nullptr);
        const auto shot = dir.path() / "shot.png";
        const json answer = game.request({{"op", "screenshot"}, {"file", shot.string()}});
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        game.request({{"op", "quit"}});

        sdl::SurfacePtr image(IMG_Load(shot.string().c_str()));
        ASSERT_TRUE(image) << screen;
        const float sw = state["game"]["S_WIDTH"].get<float>(),
                    sh = state["game"]["S_HEIGHT"].get<float>();
        EXPECT_EQ(image->w, static_cast<int>(sw)) << screen;
        EXPECT_EQ(image->h, static_cast<int>(sh)) << screen;
        // Most of the button's rectangle is its green face (the rest is its white caption).
        const float ppu = sh / state["game"]["W_HEIGHT"].get<float>();
        const float cx = sw / 2 + (*spin)["world"][0].get<float>() * ppu;
        const float cy = sh / 2 - (*spin)["world"][1].get<float>() * ppu;
        const float hw = (*spin)["size"][0].get<float>() * ppu / 2,
                    hh = (*spin)["size"][1].get<float>() * ppu / 2;
        sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        int green = 0, samples = 0;
        for (float fy = -0.8f; fy <= 0.8f; fy += 0.2f)
            for (float fx = -0.8f; fx <= 0.8f; fx += 0.2f, ++samples) {
                const int px = static_cast<int>(cx + fx * hw), py = static_cast<int>(cy + fy * hh);
                SDL_Color c;
                SDL_GetRGBA(static_cast<const Uint32*>(argb->pixels)[py * argb->pitch / 4 + px],
                            argb->format, &c.r, &c.g, &c.b, &c.a);
                green += c.g > c.r + 40 && c.g > c.b + 40;
            }
        EXPECT_GT(green, samples / 2) << screen;
    }
}

}  // namespace
}  // namespace plum
