// The promotion banner of a whole game against a local HTTPS server: when it asks, what it
// caches and shows, how it treats short, hostile and failed answers, with frames going on
// while the network works.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "game/encrypted_prefs.h"
#include "local_https.h"
#include "platform/picture/file_picture_cache.h"
#include "platform/picture/memory_picture_cache.h"
#include "platform/picture/picture_codec.h"
#include "runtime/date_time.h"
#include "services/promotion_answer.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum::test {
namespace {

using namespace std::chrono_literals;
constexpr Ticks kMinute = 60 * TICKS_PER_SECOND;

// What the server answers; "{origin}" in the answer becomes the server's own address.
struct Behaviour {
    int crossStatus = 200;
    // Two fields parted by a bar: the picture's address, then the link that DOWNLOAD opens.
    std::string answer = "{origin}/promo/promo.png|https://example.invalid/L1";
    int pictureStatus = 200;
    std::optional<std::string> picture = std::nullopt;  // default: a valid PNG of 300 x 200
    bool holdCross = false;  // keep the answer back until the test lets go
};

// The search goes on behind the inserted value, so a value that contains the key itself cannot
// make the loop run for ever.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), value), at += value.size();
    return text;
}

// Runs a whole game against a server in the same process. The server's handlers run beside the
// test thread, so the behaviour and the noted languages are reached only under the mutex. A test
// usually sets a behaviour, launches, runs frames until a number of requests is done, then looks
// at the call logs, the banner's nodes and the cache folder.
class Banner : public ::testing::Test {
protected:
    void SetUp() override {
        const char* lcAll = std::getenv("LC_ALL");
        // Copied into a string, because the setenv on the next line may invalidate the pointer
        // getenv returned.
        savedLocale_ = lcAll ? std::optional<std::string>(lcAll) : std::nullopt;
        setenv("LC_ALL", "en_US.UTF-8", 1);
        server.routes().Get("/cross/", [this](const httplib::Request& req, httplib::Response& res) {
            // Works on a copy, so a later setBehaviour does not change an answer already under
            // way.
            const Behaviour b = behaviour();
            {
                std::lock_guard lock(mutex_);
                languages_.push_back(req.get_param_value("lang"));
            }
            // The lock is released before this wait. Holding it here would block the test thread
            // in setBehaviour or languages() until the answer was let go.
            if (b.holdCross) server.hold();
            res.status = b.crossStatus;
            res.set_content(replaced(b.answer, "{origin}", server.origin), "text/plain");
        });
        server.routes().Get(
            R"(/promo/.*)", [this](const httplib::Request&, httplib::Response& res) {
                const Behaviour b = behaviour();
                res.status = b.pictureStatus;
                res.set_content(b.picture ? *b.picture : defaultPicture_, "image/png");
            });
        server.start();
    }
    void TearDown() override {
        // Held answers are let go first, so no handler is still waiting when the game and then the
        // server are taken down.
        server.release();
        app.reset();
        if (savedLocale_)
            setenv("LC_ALL", savedLocale_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

    // The first launch, with the promotion service set to `host` (the server by default) and
    // the store's links under `storeScheme` (none when empty).
    void firstLaunch(const std::string& host = {}, const std::string& storeScheme = "market",
                     Screen screen = {1080, 1920, 480}) {
        nlohmann::json settings = nlohmann::json::parse(kTestSettings);
        // The server's own certificate file goes into the settings, so the game can check the
        // HTTPS connection to it.
        settings["promotion"] = {{"host", host.empty() ? server.origin : host},
                                 {"ca_file", server.caFile.string()}};
        // An empty scheme leaves the key out altogether, which is a different case from a key with
        // an empty value.
        if (!storeScheme.empty()) settings["promotion"]["store_scheme"] = storeScheme;
        app = std::make_unique<GameFixture>(1, screen, "2026-06-01T12:00:00Z",
                                            settings.dump());
        // The picture is encoded with the game's own codec, so the app must exist by now. It is
        // still early enough, since a first launch asks the server for nothing. When encoding
        // fails, defaultPicture_ stays empty and canDecode() is false.
        const auto encoded = codec().encode(*solidPicture(300, 200), PictureFormat::Png);
        if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded))
            defaultPicture_.assign(bytes->begin(), bytes->end());
    }
    // Starts the game again over the same saved data: the launch count goes on from 1 to 2 and the
    // cached files remain. The call log begins afresh, so requests are counted from this launch.
    void relaunch() { app->start(); }
    // Launches twice, so the banner is asked for at start.
    void secondLaunch() {
        firstLaunch();
        relaunch();
    }
    // Takes a successful encode in firstLaunch as the sign that a codec is built in, so it means
    // something only after a launch.
    bool canDecode() { return !defaultPicture_.empty(); }

    Game& game() { return app->game(); }
    const PictureCodec& codec() { return *app->app->services().pictures; }
    CallLog& http() { return app->app->services().http->calls(); }
    CallLog& system() { return app->app->services().system.calls(); }
    std::filesystem::path cacheFolder() const { return app->options.cacheDir; }

    void setBehaviour(Behaviour b) {
        std::lock_guard lock(mutex_);
        behaviour_ = std::move(b);
    }
    Behaviour behaviour() {
        std::lock_guard lock(mutex_);
        return behaviour_;
    }
    std::vector<std::string> languages() {
        std::lock_guard lock(mutex_);
        return languages_;
    }

    static std::shared_ptr<const Picture> solidPicture(int w, int h) {
        // The cast comes first so that the whole product is worked out in size_t and not in int.
        // Pixels start as zeros; the loop then sets red to 200 and alpha to 255, which gives an
        // opaque dark red.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200, rgba[i + 3] = 255;
        return Picture::make(w, h, std::move(rgba));
    }

    // Runs frames until `done` holds or `limit` of wall time passes; counts the frames.
    template <class Condition>
    bool runUntil(Condition done, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            app->stage().runTargetFrame();
            ++frames;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Without a kind, calls of every kind count. An entry that has no kind field is read as an
    // empty one, so it never matches a kind that was asked for.
    int count(const nlohmann::json& calls, const std::string& call, const char* kind = nullptr) {
        int n = 0;
        for (const auto& c : calls)
            if (c["call"] == call && (!kind || c.value("kind", "") == kind)) ++n;
        return n;
    }
    // Runs until `n` requests have completed, plus a frame for the routines to act on them.
    bool awaitDone(int n) {
        // Looks at the log without emptying it, so n counts from the last take() or launch. After
        // a take(), a single further request is awaitDone(1), however many went before.
        const bool ok = runUntil([&] { return count(http().peek(), "done") >= n; });
        app->stage().runTargetFrame();
        return ok;
    }
    // Runs until the pictures' work off the main thread (decoding, the cache's reads and
    // writes) is done and its answers have been acted on.
    bool settle() {
        // Both must be idle: work that has just left the background may still have its answer
        // waiting in the pump. The frame afterwards lets the game act on the last answer.
        const bool ok = runUntil([&] {
            return app->stage().background().unfinished() == 0 &&
                   app->stage().servicePump().pending() == 0;
        });
        app->stage().runTargetFrame();
        return ok;
    }
    // Runs until the requests have completed and the banner they lead to is shown.
    bool awaitBanner(int requests) {
        // The steps stop at the first that times out. Settling comes last because the banner can
        // be up while the cache is still writing, and tests look at the file next.
        return awaitDone(requests) && runUntil([&] { return game().isBanner; }) && settle();
    }
    // Each banner brings one BlackScreen, so this counts the banners that are up. Nodes that are
    // no longer alive but still listed as children are passed over.
    int blackScreens() {
        int n = 0;
        for (const auto& child : game().bannerView->children())
            if (child->alive() && child->name() == "BlackScreen") ++n;
        return n;
    }
    Node* find(const char* name) { return game().bannerView->find(name); }
    void tap(const char* name) {
        Node* node = find(name);
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_NE(node, nullptr) << name;
        const Vec2 p = node->worldCenter();
        app->stage().pointer().press(p);
        app->stage().pointer().release(p);
        // The closing is checked after a frame has run, so the removal of the banner's nodes has
        // taken effect by then.
        app->stage().runTargetFrame();
    }
    // Returns fewer than n bytes when the file is shorter and an empty string when it cannot be
    // opened. A comparison then fails with what was there instead of padding zeros.
    std::string fileStart(const std::filesystem::path& file, std::size_t n) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(n, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(n));
        return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
    }
    std::string bannerTimeAt(Ticks t) { return formatGeneralDateTime(t); }
    Ticks now() { return app->stage().clock().now(); }

    // Declared before the app, so that it is also destroyed after it; TearDown has normally ended
    // the game before that.
    LocalHttps server;
    std::unique_ptr<GameFixture> app;
    long frames = 0;

private:
    // Guards behaviour_ and languages_, which the test thread and the server's handlers share.
    std::mutex mutex_;
    Behaviour behaviour_;
    std::vector<std::string> languages_;
    std::string defaultPicture_;
    std::optional<std::string> savedLocale_;
};

const std::string kPng = "\x89PNG";
const std::string kJpeg = "\xFF\xD8";

TEST_F(Banner, TheFirstLaunchAsksNothingAndEveryLaterLaunchAsks) {
    firstLaunch();
    EXPECT_EQ(http().take(), nlohmann::json::array());
    EXPECT_EQ(app->app->store().GetInt("OpenCount", -1), 1);
    relaunch();
    const auto calls = http().take();
    // The request is logged during the launch itself: no frame has run, and no answer is needed
    // for this check.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["url"], server.origin + "/cross/?title=plumparade&platform=android&lang=en");
    EXPECT_EQ(calls[0]["kind"], "text");
    EXPECT_EQ(app->app->store().GetInt("OpenCount", -1), 2);
}

struct LanguageCase {
    const char* what;
    const char* locale;
    const char* lang;
};
class BannerLanguage : public Banner, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(BannerLanguage, TheQueryCarriesTheSystemLanguageCode) {
    setenv("LC_ALL", GetParam().locale, 1);
    // An empty answer ends the exchange after one request, so no picture is involved and the test
    // needs no codec.
    setBehaviour({.answer = ""});
    secondLaunch();
    ASSERT_TRUE(awaitDone(1));
    ASSERT_EQ(languages().size(), 1u);
    EXPECT_EQ(languages()[0], GetParam().lang);
}

// The language is not always the first two letters of the locale: Hong Kong gives "tw", and the C
// locale, which names no language, falls back to "en".
INSTANTIATE_TEST_SUITE_P(Locales, BannerLanguage,
                         ::testing::Values(LanguageCase{"german", "de_DE.UTF-8", "de"},
                                           LanguageCase{"hong_kong_chinese", "zh_HK", "tw"},
                                           LanguageCase{"simplified_chinese", "zh_CN.GB2312", "zh"},
                                           LanguageCase{"c_locale", "C", "en"}),
                         caseName<LanguageCase>);

struct ResumeCase {
    const char* what;
    Ticks sinceShown;
    bool asks;
};
class BannerResume : public Banner, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(BannerResume, AsksOnlyFourHoursAfterTheLastBanner) {
    firstLaunch();
    // Writes a last showing that lies the given time back. The cases sit one minute either side of
    // four hours, 239 and 241 minutes, and leave the exact boundary open.
    const std::string stored = bannerTimeAt(now() - GetParam().sinceShown);
    app->app->store().SetString(Game::bannerKey(), stored);
    app->stage().pause(true);
    app->stage().pause(false);
    // The request is logged as soon as the game resumes, so the answer need not be awaited.
    EXPECT_EQ(count(http().take(), "get"), GetParam().asks ? 1 : 0);
    EXPECT_EQ(app->app->log().all().back(), stored);  // the stored text, as it stands
}

INSTANTIATE_TEST_SUITE_P(
    Periods, BannerResume,
    ::testing::Values(ResumeCase{"three_hours_59", (3 * 60 + 59) * kMinute, false},
                      ResumeCase{"four_hours_01", (4 * 60 + 1) * kMinute, true}),
    caseName<ResumeCase>);

TEST_F(Banner, AResumeWithNothingStoredStartsThePeriodInsteadOfAsking) {
    firstLaunch();
    app->stage().pause(false);
    EXPECT_EQ(http().take(), nlohmann::json::array());
    EXPECT_EQ(app->app->log().all().back(), "");
    // The exact comparison works because no frame runs between the resume and this line, so the
    // clock has not moved.
    EXPECT_EQ(app->app->store().GetString(Game::bannerKey(), "unset"), bannerTimeAt(now()));
    // Four hours and a minute on, the period is over.
    app->stage().clock().set(now() + (4 * 60 + 1) * kMinute);
    app->stage().pause(false);
    EXPECT_EQ(count(http().take(), "get"), 1);
}

// Text that cannot be read as a time counts as nothing stored: the present time replaces it and
// nothing is asked. The log still shows the text as it was found.
TEST_F(Banner, AStoredTextThatIsNoTimeStartsThePeriodAgain) {
    firstLaunch();
    app->app->store().SetString(Game::bannerKey(), "not a time");
    app->stage().pause(false);
    EXPECT_EQ(http().take(), nlohmann::json::array());
    EXPECT_EQ(app->app->log().all().back(), "not a time");
    EXPECT_EQ(app->app->store().GetString(Game::bannerKey(), ""), bannerTimeAt(now()));
}

TEST_F(Banner, EscapeClosesTheBannerAsItsCloseButtonDoes) {
    firstLaunch();
    game().ShowBanner(solidPicture(64, 64));
    // Showing a banner puts its close button on top of the popup stack. That is what Escape
    // closes, and it must be gone from the stack afterwards.
    ASSERT_EQ(game().popups.topmost(), find("BannerClose"));
    EXPECT_TRUE(game().popups.closeTopmost());
    app->stage().runTargetFrame();
    EXPECT_FALSE(game().isBanner);
    EXPECT_EQ(blackScreens(), 0);
    EXPECT_EQ(game().popups.topmost(), nullptr);
}

TEST_F(Banner, DownloadsCachesAndShowsThenShowsFromTheCacheWithoutDownloading) {
    secondLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    ASSERT_TRUE(awaitBanner(2));
    const auto calls = http().take();
    // Each request leaves two entries, a "get" and a "done". Entries 0 and 1 are the text answer,
    // 2 and 3 the picture.
    ASSERT_EQ(calls.size(), 4u) << calls.dump();
    EXPECT_EQ(calls[2]["url"], server.origin + "/promo/promo.png");
    EXPECT_EQ(calls[2]["kind"], "picture");
    EXPECT_EQ(calls[3]["status"], 200);
    EXPECT_TRUE(game().isBanner);
    EXPECT_EQ(game().bannerLink, "https://example.invalid/L1");
    EXPECT_EQ(fileStart(cacheFolder() / "promo.png", 4), kPng);
    const Image* banner = find("Banner")->get<Image>();
    ASSERT_TRUE(banner->picture);
    EXPECT_EQ(banner->picture->width, 300);
    // Saved when it was shown, a few frames ago.
    const auto shownAt = parseGeneralDateTime(app->app->store().GetString(Game::bannerKey(), ""));
    ASSERT_TRUE(shownAt);
    // The clock has moved on by the frames run since the showing, so the stored time is checked
    // against a window of two seconds and not for equality.
    EXPECT_LE(*shownAt, now());
    EXPECT_GE(*shownAt, now() - 2 * TICKS_PER_SECOND);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"promo.png", FilePictureCache::RECORD_NAME}))
        << "no temporary file is left";

    tap("BannerClose");
    EXPECT_FALSE(game().isBanner);
    EXPECT_EQ(blackScreens(), 0);
    EXPECT_EQ(system().take(), nlohmann::json::array());  // closing opens nothing

    relaunch();
    // One request is enough this time: the text is asked for again, and the picture comes from the
    // cache.
    ASSERT_TRUE(awaitBanner(1));
    EXPECT_EQ(count(http().take(), "get", "picture"), 0);
    EXPECT_EQ(find("Banner")->get<Image>()->picture->width, 300);
}

struct ShortCase {
    const char* what;
    const char* answer;
};
class BannerShortAnswer : public Banner, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(BannerShortAnswer, IsIgnoredAndKeepsTheLink) {
    setBehaviour({.answer = GetParam().answer});
    firstLaunch();
    game().bannerLink = "https://example.invalid/kept";
    // Asks at once, whatever the launch count, so these tests do not need a second launch.
    game().OnCompany();
    ASSERT_TRUE(awaitDone(1));
    app->stage().runTargetFrame();
    EXPECT_EQ(game().bannerLink, "https://example.invalid/kept");
    EXPECT_EQ(count(http().take(), "get"), 1);
    EXPECT_FALSE(game().isBanner);
}

INSTANTIATE_TEST_SUITE_P(Answers, BannerShortAnswer,
                         ::testing::Values(ShortCase{"empty", ""},
                                           ShortCase{"one_field", "{origin}/promo/promo.png"},
                                           ShortCase{"empty_first_field", "|https://L2"},
                                           ShortCase{"separator_only", "|"}),
                         caseName<ShortCase>);

struct FormatCase {
    const char* what;
    const char* name;
    // Points at kPng or kJpeg and is followed only while a test runs, so the order in which the
    // globals are built does not matter.
    const std::string* magic;
};
class BannerCacheFormat : public Banner, public ::testing::WithParamInterface<FormatCase> {};

// The name is taken as it stands in the address and the last three characters decide, in either
// case. "promo.PNG" and "promo%2Epng" end in png and are stored as PNG. "promo.png?v=2" ends in
// "v=2" and becomes a JPEG, as does anything else.
TEST_P(BannerCacheFormat, StoresPngOrJpegByTheNamesLastThreeCharacters) {
    setBehaviour({.answer = std::string("{origin}/promo/") + GetParam().name + "|L"});
    secondLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    ASSERT_TRUE(awaitBanner(2));
    const auto file = cacheFolder() / GetParam().name;
    EXPECT_EQ(fileStart(file, GetParam().magic->size()), *GetParam().magic) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Names, BannerCacheFormat,
    ::testing::Values(FormatCase{"upper_case_png", "promo.PNG", &kPng},
                      FormatCase{"jpeg", "promo.jpeg", &kJpeg},
                      FormatCase{"gif", "promo.gif", &kJpeg},
                      FormatCase{"query_after_png_kept_in_the_name", "promo.png?v=2", &kJpeg},
                      FormatCase{"escape_never_decoded", "promo%2Epng", &kPng}),
    caseName<FormatCase>);

struct ScaleCase {
    const char* what;
    int width, height;
    // Zero asks the test to work the value out from the height, because the free height depends on
    // the game's frame.
    float s;  // the banner is drawn at 1/s
};
class BannerScale : public Banner, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(BannerScale, ShrinksToTheFrameAndIsNeverEnlarged) {
    firstLaunch();
    Game& g = game();
    ASSERT_FLOAT_EQ(g.W_WIDTH, 640);
    const ScaleCase c = GetParam();
    // The free height is the frame less one advert strip at the top and one at the bottom. A
    // picture higher than that is divided by height / free height.
    const float s = c.s > 0 ? c.s : c.height / ((g.W_HEIGHT * 0.5f - g.BANNER_HEIGHT) * 2);
    g.ShowBanner(solidPicture(c.width, c.height));
    EXPECT_TRUE(g.isBanner);
    const Node* banner = find("Banner");
    EXPECT_FLOAT_EQ(banner->scale.x, 1 / s);
    EXPECT_FLOAT_EQ(banner->scale.y, 1 / s);
    // The node keeps the picture's own size and shrinks through its scale alone.
    EXPECT_EQ(banner->size, (Vec2{float(c.width), float(c.height)}));
    // Raised by half the advert strip, which centres the picture in the space above the strip.
    EXPECT_EQ(banner->position, (Vec2{0, g.BANNER_HEIGHT * 0.5f}));
    EXPECT_EQ(find("BannerDownload")->size, (Vec2{240, 80}));
    EXPECT_EQ(find("BlackScreen")->size, (Vec2{g.W_WIDTH, g.W_HEIGHT}));
}

// The wide case allows for a margin: 1.203125 is 770 / 640, the width plus 70 over the frame's
// width. The picture is drawn about 582 wide, leaving some 29 on each side. The picture that fits
// keeps scale 1.
INSTANTIATE_TEST_SUITE_P(Pictures, BannerScale,
                         ::testing::Values(ScaleCase{"wide_700_on_640", 700, 100, 1.203125f},
                                           ScaleCase{"taller_than_the_free_height", 300, 1500, 0},
                                           ScaleCase{"fits_and_is_never_enlarged", 500, 300, 1}),
                         caseName<ScaleCase>);

TEST_F(Banner, APictureThatFitsHasCloseOnItsCornerAndDownloadAboveItsBottom) {
    firstLaunch();
    Game& g = game();
    g.ShowBanner(solidPicture(500, 300));
    // Half of 500 by 300 puts the top right corner at (250, 150) from the picture's centre, which
    // itself sits half the advert strip above the middle. DOWNLOAD's centre is 80 above the lower
    // edge, at -150 + 80 = -70.
    EXPECT_EQ(find("BannerClose")->position, (Vec2{250, 150 + g.BANNER_HEIGHT * 0.5f}));
    EXPECT_EQ(find("BannerDownload")->position, (Vec2{0, g.BANNER_HEIGHT * 0.5f - 150 + 80}));
}

// Over the info screen the banner's close is the only close button drawn, so the info
// screen's does not peek out beside it; closing the banner gives the info screen its own
// back, for a click and for Escape.
TEST_F(Banner, OverTheInfoScreenOnlyTheBannersCloseIsShown) {
    firstLaunch();
    Game& g = game();
    // A std::function, because the walk calls itself by name, which a lambda held in auto could
    // not do. A close button is recognised by its sprite together with a Button, and counts only
    // while it and its parents are active.
    std::function<void(Node&, std::vector<Node*>&)> closes = [&](Node& n, auto& out) {
        const auto* image = n.get<Image>();
        if (n.activeInTree() && n.get<Button>() && image && image->sprite == "Images/bt_close")
            out.push_back(&n);
        for (const auto& child : n.children()) closes(*child, out);
    };
    auto shownCloses = [&] {
        std::vector<Node*> out;
        closes(app->stage().root(), out);
        return out;
    };
    g.ShowInfoView();
    const std::vector<Node*> infoCloses = shownCloses();
    ASSERT_EQ(infoCloses.size(), 1u);
    g.ShowBanner(solidPicture(560, 800));  // the size of the promotion server's picture
    EXPECT_EQ(shownCloses(), std::vector<Node*>{find("BannerClose")});
    tap("BannerClose");
    EXPECT_FALSE(g.isBanner);
    // Compares node pointers, so the info screen must show the very button it had before, not a
    // new one.
    EXPECT_EQ(shownCloses(), infoCloses);
    EXPECT_EQ(g.popups.topmost(), infoCloses[0]);
}

struct ReachCase {
    const char* what;
    Screen screen;
    int width, height;
};
// GoogleTest finds this by the argument's type and prints a failing case by its name instead of as
// raw bytes.
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.what;
}
class BannerReach : public Banner, public ::testing::WithParamInterface<ReachCase> {};

// Whatever picture the server sends, both buttons can be touched: inside the frame, out of
// the advert strip at the bottom, apart from each other, and close on the drawn picture.
TEST_P(BannerReach, BothButtonsLieInsideTheFrameApartAndCloseOnThePicture) {
    const ReachCase c = GetParam();
    firstLaunch({}, "market", c.screen);
    Game& g = game();
    g.bannerLink = "https://example.invalid/game";
    g.ShowBanner(solidPicture(c.width, c.height));
    // The lower edge is raised by the advert strip, so a button that reaches into the strip fails
    // the checks below.
    const Rect frame{-g.W_WIDTH * 0.5f, -g.W_HEIGHT * 0.5f + g.BANNER_HEIGHT, g.W_WIDTH * 0.5f,
                     g.W_HEIGHT * 0.5f};
    const Rect close = find("BannerClose")->worldRect();
    const Rect download = find("BannerDownload")->worldRect();
    const Rect picture = find("Banner")->worldRect();
    for (const auto& [name, r] : {std::pair{"close", close}, std::pair{"DOWNLOAD", download}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(r.left, frame.left);
        EXPECT_LE(r.right, frame.right);
        EXPECT_GE(r.bottom, frame.bottom);
        EXPECT_LE(r.top, frame.top);
    }
    EXPECT_TRUE(close.intersect(download).empty());
    // Even a picture of a single pixel must have the close button overlapping it, so the button
    // cannot simply be moved to a fixed place in the frame.
    EXPECT_FALSE(close.intersect(picture).empty());
    // A touch on close closes without opening the link DOWNLOAD would open.
    system().take();
    tap("BannerClose");
    EXPECT_FALSE(g.isBanner);
    EXPECT_EQ(system().take(), nlohmann::json::array());
}

// These are sizes at which placing the buttons by the picture's edges alone would not do. At 120
// by 80, close would be centred at (60, 40) and DOWNLOAD at -40 + 80 = 40, the same height and
// only 60 apart, though DOWNLOAD is 240 wide. The very long ones are shrunk to a sliver in one
// direction.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BannerReach,
    ::testing::Values(ReachCase{"tall_1000x2000", {1080, 1920, 480}, 1000, 2000},
                      ReachCase{"tall_1000x2000_on_a_tablet", {1536, 2048, 320}, 1000, 2000},
                      ReachCase{"tiny_120x80", {1080, 1920, 480}, 120, 80},
                      ReachCase{"just_under_240x140", {1080, 1920, 480}, 230, 130},
                      ReachCase{"a_strip_3000x40", {1080, 2340, 420}, 3000, 40},
                      ReachCase{"a_column_40x3000", {1080, 2340, 420}, 40, 3000},
                      ReachCase{"one_pixel", {540, 960, 240}, 1, 1}),
    caseName<ReachCase>);

TEST_F(Banner, AnswersWhileABannerIsShownUpdateTheLinkAndShowNoSecondBanner) {
    firstLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    game().OnCompany();
    game().OnCompany();  // two fetches in flight, both miss the cache
    // Two text answers and two pictures make four requests. Both pictures are fetched, yet only
    // the first to arrive opens a banner.
    ASSERT_TRUE(awaitBanner(4));
    EXPECT_EQ(count(http().take(), "get", "picture"), 2);
    EXPECT_EQ(blackScreens(), 1);

    setBehaviour({.answer = "{origin}/promo/promo.png|https://example.invalid/L2"});
    game().OnCompany();
    // The log was emptied above, so this waits for the new text answer. Settling then covers the
    // cache lookup it leads to, which is where a second banner could have come from.
    ASSERT_TRUE(awaitDone(1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(game().bannerLink, "https://example.invalid/L2");
    EXPECT_EQ(blackScreens(), 1);
    // The link is read at the click and not when the banner opened, so L2 is opened although the
    // banner came with L1.
    tap("BannerDownload");
    EXPECT_EQ(system().take(),
              (nlohmann::json{{{"call", "open_url"}, {"url", "https://example.invalid/L2"}}}));
    EXPECT_FALSE(game().isBanner);
    EXPECT_EQ(blackScreens(), 0);
}

struct LinkCase {
    const char* what;
    const char* link;
    // Passed to firstLaunch, which leaves the setting out when this is empty; the market link is
    // then refused like any unknown scheme.
    const char* storeScheme;  // what the settings name; empty: none
    bool opened;
};
class BannerLinkScheme : public Banner, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(BannerLinkScheme, DownloadOpensOnlyWebAndStoreLinksAndClosesTheBannerEitherWay) {
    const LinkCase& c = GetParam();
    firstLaunch({}, c.storeScheme);
    // Set directly, so the rule is tested at the moment of opening, with no server answer in
    // between.
    game().bannerLink = c.link;
    game().ShowBanner(solidPicture(64, 64));
    system().take();
    tap("BannerDownload");
    const nlohmann::json opened = {{{"call", "open_url"}, {"url", c.link}}};
    EXPECT_EQ(system().take(), c.opened ? opened : nlohmann::json::array());
    EXPECT_FALSE(game().isBanner);
    EXPECT_EQ(blackScreens(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Links, BannerLinkScheme,
    ::testing::Values(
        LinkCase{"https", "https://example.invalid/game", "market", true},
        LinkCase{"http", "http://example.invalid/game", "market", true},
        LinkCase{"scheme_in_upper_case", "HTTPS://example.invalid/game", "market", true},
        LinkCase{"the_store_scheme", "market://details?id=com.example.game", "market", true},
        LinkCase{"another_store_scheme_named", "itms-apps://apps.example/id1", "itms-apps", true},
        LinkCase{"store_scheme_none_named", "market://details?id=com.example.game", "", false},
        LinkCase{"file", "file:///etc/passwd", "market", false},
        LinkCase{"file_in_upper_case", "FILE:///etc/passwd", "market", false},
        LinkCase{"javascript", "javascript:alert(1)", "market", false},
        LinkCase{"intent", "intent://x#Intent;end", "market", false},
        LinkCase{"no_scheme", "/etc/passwd", "market", false},
        LinkCase{"empty", "", "market", false},
        LinkCase{"space_before_the_scheme", " https://example.invalid/", "market", false},
        LinkCase{"https_without_a_host", "https:/etc/passwd", "market", false},
        LinkCase{"store_scheme_as_a_prefix", "marketplace://x", "market", false},
        LinkCase{"option_for_the_opener", "--help", "market", false}),
    caseName<LinkCase>);

struct HostileCase {
    const char* what;
    const char* imageUrl;
};
class BannerHostileName : public Banner, public ::testing::WithParamInterface<HostileCase> {};

// The name is what follows the last slash of the address, or the whole address when there is none,
// as with "..". Refusing it stops the picture alone; the link in the second field is still taken
// over.
TEST_P(BannerHostileName, IsNeitherLookedUpNorCachedNorShownButTheLinkIsTaken) {
    setBehaviour({.answer = std::string(GetParam().imageUrl) + "|https://example.invalid/L"});
    firstLaunch();
    // A picture one folder up, where ".." would lead.
    std::filesystem::create_directories(cacheFolder());
    const auto encoded = codec().encode(*solidPicture(8, 8), PictureFormat::Png);
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded))
        std::ofstream(cacheFolder().parent_path() / "outside.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    game().OnCompany();
    // Only the text request is awaited, as no picture request may follow it.
    ASSERT_TRUE(awaitDone(1));
    app->stage().runTargetFrame();
    EXPECT_EQ(game().bannerLink, "https://example.invalid/L");
    EXPECT_EQ(count(http().take(), "get", "picture"), 0);
    EXPECT_FALSE(game().isBanner);
    // The folder was created above because is_empty throws on a path that does not exist. Not even
    // the cache's own record may appear for a refused name.
    EXPECT_TRUE(std::filesystem::is_empty(cacheFolder()));
}

// A backslash is an ordinary character in a POSIX file name but a separator elsewhere, so it is
// refused too. Control characters are refused at both ends of the range, 0x01 and 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Names, BannerHostileName,
    ::testing::Values(HostileCase{"empty_after_the_slash", "{origin}/promo/"},
                      HostileCase{"dot", "{origin}/promo/."}, HostileCase{"dot_dot", ".."},
                      HostileCase{"backslashes", "{origin}/promo/..\\outside.png"},
                      HostileCase{"control_character", "{origin}/promo/a\x01.png"},
                      HostileCase{"newline", "{origin}/promo/a\n.png"},
                      HostileCase{"delete_character", "{origin}/promo/a\x7f.png"}),
    caseName<HostileCase>);

TEST_F(Banner, ACachedFileThatNoLongerDecodesIsReplacedByANewDownload) {
    secondLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    ASSERT_TRUE(awaitBanner(2));
    // Opening for output truncates, so the cached picture becomes these four bytes while its name
    // and the cache's record of it stay.
    std::ofstream(cacheFolder() / "promo.png") << "torn";
    relaunch();
    // Two requests again: the text, and then the picture, because the cached file could not be
    // used.
    ASSERT_TRUE(awaitBanner(2));
    EXPECT_EQ(count(http().take(), "get", "picture"), 1);
    EXPECT_EQ(find("Banner")->get<Image>()->picture->width, 300);
    EXPECT_EQ(fileStart(cacheFolder() / "promo.png", 4), kPng);
}

// A cache that answers in a later frame, as one that reads off the main thread does.
class BannerLaterCache : public Banner {
protected:
    // The cache goes in after the first launch and before the second, the one that asks for the
    // banner. On return the text answer has been handled and the cache's answer is still held; the
    // five extra frames give a hasty game time to go ahead without it.
    void secondLaunchWithHeldCache() {
        firstLaunch();
        cache.holdAnswers = true;
        app->pictureCache = &cache;
        relaunch();
        ASSERT_TRUE(awaitDone(1));
        for (int i = 0; i < 5; ++i) app->stage().runTargetFrame();
    }
    // As a member of the derived class it is destroyed before the base class's app. This works
    // because TearDown, which ends the game, runs before any destructor.
    MemoryPictureCache cache;
};

TEST_F(BannerLaterCache, ShowsTheKeptPictureWhenTheAnswerComesAndDownloadsNothing) {
    cache.kept["promo.png"] = solidPicture(120, 90);
    secondLaunchWithHeldCache();
    EXPECT_FALSE(game().isBanner) << "nothing is shown before the cache has answered";
    // Expects exactly one answer to have been waiting: the single lookup for promo.png.
    EXPECT_EQ(cache.answerHeld(), 1u);
    app->stage().runTargetFrame();
    EXPECT_TRUE(game().isBanner);
    // Compares the shared pointers, so it must be the kept picture itself and not a copy of it.
    EXPECT_EQ(find("Banner")->get<Image>()->picture, cache.kept["promo.png"]);
    EXPECT_EQ(count(http().take(), "get", "picture"), 0);
}

TEST_F(BannerLaterCache, DownloadsAndStoresOnlyOnceTheCacheHasFoundNothing) {
    secondLaunchWithHeldCache();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    // A download started alongside the lookup would already show here, since the cache has not
    // answered yet.
    EXPECT_EQ(count(http().peek(), "get", "picture"), 0);
    EXPECT_EQ(cache.answerHeld(), 1u);
    ASSERT_TRUE(awaitBanner(2));
    // The complete list in order: one lookup, then one store after the download. A second lookup
    // or a store under another name would fail it.
    EXPECT_EQ(cache.calls.take(), nlohmann::json::parse(R"([
        {"call": "load", "name": "promo.png"},
        {"call": "store", "name": "promo.png", "format": "png"}])"));
    EXPECT_EQ(cache.kept["promo.png"]->width, 300);
    EXPECT_FALSE(std::filesystem::exists(cacheFolder() / "promo.png")) << "no file besides";
}

// The cache folder holds other programs' files too: a server's picture name may be one of
// theirs. Such a file is neither read, nor replaced, nor removed.
struct ForeignCase {
    const char* what;
    const char* name;
    // A std::string, because one case holds a zero byte. Its length is given as 21: 15 characters,
    // the zero and the 5 of "saved".
    std::string content;
};
class BannerForeignFile : public Banner, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(BannerForeignFile, IsLeftAsItIsAndThePictureIsShownWithoutBeingCached) {
    const ForeignCase& c = GetParam();
    setBehaviour({.answer = std::string("{origin}/promo/") + c.name + "|https://example.invalid/L"});
    firstLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    std::filesystem::create_directories(cacheFolder());
    std::ofstream(cacheFolder() / c.name, std::ios::binary) << c.content;
    // The second launch shows that the first cached nothing: it needs the download again, and the
    // foreign file is still unchanged.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        relaunch();
        ASSERT_TRUE(awaitBanner(2));
        EXPECT_EQ(count(http().take(), "get", "picture"), 1) << "downloaded, as nothing is kept";
        EXPECT_EQ(find("Banner")->get<Image>()->picture->width, 300);
        // Asks for one byte more than the content, so a file that has grown is noticed as well as
        // one that was altered.
        EXPECT_EQ(fileStart(cacheFolder() / c.name, c.content.size() + 1), c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BannerForeignFile,
    ::testing::Values(
        ForeignCase{"a_store", "prefs.sqlite", std::string("SQLite format 3\0saved", 21)},
        ForeignCase{"a_text", "notes.png", "not a picture"},
        ForeignCase{"an_empty_file", "games.sqlite", ""}),
    caseName<ForeignCase>);

struct LongNameCase {
    const char* what;
    std::size_t bytes;  // of the file name
    bool cached;
};
class BannerLongName : public Banner, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(BannerLongName, IsCachedUpToTheFileNameLimitAndShownEitherWay) {
    const LongNameCase& c = GetParam();
    // The four bytes of ".png" are part of the count: 255 is 251 letters plus the ending.
    const std::string name = std::string(c.bytes - 4, 'n') + ".png";
    setBehaviour({.answer = "{origin}/promo/" + name + "|https://example.invalid/L"});
    secondLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    ASSERT_TRUE(awaitBanner(2));
    std::error_code tooLong;
    // For a name over the limit the file system reports an error instead of a plain "not there".
    // Taking the error code keeps that from being thrown, and the result is then false.
    EXPECT_EQ(std::filesystem::exists(cacheFolder() / name, tooLong), c.cached);

    relaunch();
    ASSERT_TRUE(awaitBanner(c.cached ? 1 : 2));
    EXPECT_EQ(count(http().take(), "get", "picture"), c.cached ? 0 : 1);
    // The folder may hold the picture and the cache's record and nothing else, so a failed store
    // must not leave a half-written file behind.
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder()))
        EXPECT_TRUE(entry.path().filename() == name ||
                    entry.path().filename() == FilePictureCache::RECORD_NAME)
            << "left behind: " << entry.path().filename();
}

INSTANTIATE_TEST_SUITE_P(Names, BannerLongName,
                         ::testing::Values(LongNameCase{"bytes_250", 250, true},
                                           LongNameCase{"bytes_255", 255, true},
                                           LongNameCase{"bytes_256_over_the_limit", 256, false}),
                         caseName<LongNameCase>);

// A PNG that declares this size in its header and holds no pixels worth decoding.
std::string pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // Appends a number with its highest byte first, as PNG stores them: 5000 is 0x1388 and becomes
    // 00 00 13 88.
    const auto word = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char((v >> shift) & 0xFF));
    };
    // The length of the header's data: four bytes each for width and height and the five added
    // below.
    word(13);
    bytes += "IHDR";
    word(w);
    word(h);
    // The explicit length is needed because the last three bytes are zeros, at which a plain C
    // string would end.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    word(0);  // a checksum no decoder will get to check
    return bytes + std::string(64, '\0');
}

struct LargeCase {
    const char* what;
    int width, height;  // of the picture served
    // Used for the refused sizes: they must be turned down by the header alone, and the largest
    // could not be built in memory for the test anyway.
    bool headerOnly;    // only a header declaring that size
    int shownWidth, shownHeight;  // 0: refused
};
class BannerLargePicture : public Banner, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(BannerLargePicture, IsScaledDownWithinTheBudgetOrRefusedAndNotAskedForAgainThisRun) {
    const LargeCase& c = GetParam();
    firstLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    // Starts with the bare header; a case that is to be shown replaces it with a real picture of
    // that size.
    std::string served = pngHeaderOnly(c.width, c.height);
    if (!c.headerOnly) {
        const auto encoded = codec().encode(*solidPicture(c.width, c.height), PictureFormat::Png);
        const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded);
        ASSERT_TRUE(bytes);
        served.assign(bytes->begin(), bytes->end());
    }
    setBehaviour({.picture = served});
    relaunch();
    // Waits for the text and the picture alone, not for a banner, since a refused picture never
    // opens one.
    ASSERT_TRUE(awaitDone(2));
    ASSERT_TRUE(settle());
    const bool shown = c.shownWidth > 0;
    EXPECT_EQ(game().isBanner, shown);
    if (shown) {
        const auto& picture = find("Banner")->get<Image>()->picture;
        EXPECT_EQ(picture->width, c.shownWidth);
        EXPECT_EQ(picture->height, c.shownHeight);
        tap("BannerClose");
    }
    // Empties the log so that the counts below cover only the next request.
    http().take();

    // Asked again in this run: a kept picture is shown from the cache, a refused one is not
    // downloaded again.
    game().OnCompany();
    ASSERT_TRUE(awaitDone(1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(http().take(), "get", "picture"), 0);
    EXPECT_EQ(game().isBanner, shown);

    // A new run asks for a refused picture once more.
    relaunch();
    // A refusal is remembered only while the game runs, so the new run makes two requests. A
    // picture that was shown comes from the cache and needs only the text.
    ASSERT_TRUE(awaitDone(shown ? 1 : 2));
    EXPECT_EQ(count(http().take(), "get", "picture"), shown ? 0 : 1);
}

// Sides above 4096 are scaled to it and the other side is rounded: 100 * 4096 / 5000 = 81.92 gives
// 82, and 64 * 4096 / 6000 = 43.69 gives 44. A side of 8192 is still taken and 8193 is not. 6000
// by 6000 is refused although each side is within that limit, because it has 36 million pixels.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BannerLargePicture,
    ::testing::Values(LargeCase{"wider_than_4096", 5000, 100, false, 4096, 82},
                      LargeCase{"8192_a_side", 8192, 64, false, 4096, 32},
                      LargeCase{"taller_than_4096", 64, 6000, false, 44, 4096},
                      LargeCase{"over_8192_a_side", 8193, 16, true, 0, 0},
                      LargeCase{"over_the_pixel_budget", 6000, 6000, true, 0, 0},
                      LargeCase{"huge_declared", 0x7FFFFFFF, 0x7FFFFFFF, true, 0, 0}),
    caseName<LargeCase>);

struct FailureCase {
    const char* what;
    Behaviour behaviour;
    int requests;  // completed requests before the game has given up
};
class BannerServerFailure : public Banner, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BannerServerFailure, EndsQuietlyWithNothingShownOrCachedWhileFramesGoOn) {
    setBehaviour(GetParam().behaviour);
    secondLaunch();
    ASSERT_TRUE(awaitDone(GetParam().requests));
    // Ten more frames give a retry or a late banner the chance to appear before the checks.
    for (int i = 0; i < 10; ++i) app->stage().runTargetFrame();
    EXPECT_EQ(count(http().peek(), "get"), GetParam().requests) << http().peek().dump();
    EXPECT_FALSE(game().isBanner);
    // A run that stored nothing may never have created the folder, so a missing one counts as
    // empty.
    EXPECT_TRUE(!std::filesystem::exists(cacheFolder()) ||
                std::filesystem::is_empty(cacheFolder()));
    EXPECT_GT(frames, 0);
}

// A failed text answer ends everything after one request; a failed picture takes two. The
// oversized bodies are just past their limits, the picture by a single byte at 16 * 1024 * 1024 +
// 1, and both come with status 200, so the size alone must stop them.
INSTANTIATE_TEST_SUITE_P(
    Servers, BannerServerFailure,
    ::testing::Values(
        FailureCase{"answer_not_found", {.crossStatus = 404}, 1},
        FailureCase{"answer_over_1_MiB",
                    {.answer = "{origin}/promo/promo.png|" + std::string(1 << 20, 'x')},
                    1},
        FailureCase{"picture_not_found", {.pictureStatus = 404}, 2},
        FailureCase{"picture_is_garbage", {.picture = "<html>not a picture</html>"}, 2},
        FailureCase{"picture_over_16_MiB", {.picture = std::string((16 << 20) + 1, 'x')}, 2}),
    caseName<FailureCase>);

TEST_F(Banner, ASlowAnswerArrivesWhileFramesGoOn) {
    setBehaviour({.holdCross = true});
    secondLaunch();
    if (!canDecode()) GTEST_SKIP() << "this build has no picture codec";
    // Expected to time out: for 200 ms no request completes while the server holds the answer.
    EXPECT_FALSE(runUntil([&] { return count(http().peek(), "done") > 0; }, 200ms));
    // At about a millisecond of sleep per frame some 200 frames fit into the wait. More than 20
    // leaves room for a slow machine, yet would fail if a frame waited for the network.
    EXPECT_GT(frames, 20);
    server.release();
    ASSERT_TRUE(awaitBanner(2));
}

TEST_F(Banner, QuittingWithARequestInFlightToASilentServerEndsAtOnce) {
    SilentServer silent;
    // The game is pointed at the silent server from the start, so the relaunch leaves a request
    // open that no answer will end.
    firstLaunch(silent.origin);
    relaunch();
    EXPECT_FALSE(runUntil([&] { return count(http().peek(), "done") > 0; }, 200ms));
    EXPECT_GT(frames, 20);
    EXPECT_FALSE(game().isBanner);
    const auto before = std::chrono::steady_clock::now();
    // Ends the game here and not in TearDown, so that its shutdown alone is timed and the silent
    // server is still there while it happens.
    app.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

}  // namespace
}  // namespace plum::test
