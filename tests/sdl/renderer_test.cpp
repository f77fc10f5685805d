#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "platform/sdl/picture_textures.h"
#include "sdl_fixture.h"

namespace plum::sdl {
namespace {

using test::addImage;
using test::pixelAt;
using test::sameColor;

const SDL_Color kRed{255, 0, 0, 255};
const SDL_Color kGreen{0, 255, 0, 255};
const SDL_Color kBlue{0, 0, 255, 255};
const SDL_Color kWhite{255, 255, 255, 255};
const SDL_Color kBlack{0, 0, 0, 255};

::testing::AssertionResult colorIs(SDL_Surface& s, int x, int y, SDL_Color want, int slack = 2) {
    const SDL_Color got = pixelAt(s, x, y);
    // Each channel may differ by slack on its own and alpha is not compared: with the default 2, a
    // red of 253 passes for 255 and 252 does not.
    auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g) << ","
           << int(got.b) << " not " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

struct Renderer : ::testing::Test {
    test::AssetFolder assets{{
        {"Images/white", 8, 8, kWhite, kWhite, std::nullopt},
        {"Images/twice", 10, 10, kRed, kBlue, std::nullopt},
        {"Images/pressed", 8, 8, kGreen, kGreen, std::nullopt},
        {"Images/frame", 16, 16, kGreen, kGreen, SliceBorder{4, 4, 4, 4}, kRed},
        {"Images/fitted", 10, 10, kRed, kBlue, std::nullopt, {}, 1.5f, kGreen},
    }};
};

TEST_F(Renderer, DrawsTheTreeInOrderTintedAndClipped) {
    // 200 x 100 pixels, one pixel per design unit; the centre is pixel (100, 50).
    test::DrawnStage d(assets, 200, 100, 100);
    // Positions count from the parent's centre with y upward, so a node at (x, y) under this panel
    // has its centre at pixel (100 + x, 50 - y). The blue square at (50, 0), 40 wide, covers
    // columns 130 to 170.
    Node& panel = d.root().addChild("panel");
    panel.size = {200, 100};
    panel.add<Image>().color = Color::rgb255(255, 0, 0);
    addImage(panel, "Images/white", {50, 0}, {40, 40}, Color::rgb255(0, 0, 255));
    // A clipping panel of 40 x 40 at (-50, 0) around a green square ten times larger.
    Node& clip = panel.addChild("clip");
    clip.position = {-50, 0};
    clip.size = {40, 40};
    clip.add<ClipRect>();
    addImage(clip, "", {0, 0}, {400, 400}, Color::rgb255(0, 255, 0));
    // Nested clips intersect: this one reaches right of the outer one.
    Node& inner = clip.addChild("inner");
    // In pixels the outer clip spans columns 30 to 70 and this one 60 to 80, so only 60 to 70 may
    // show white: column 65 does and 75 does not.
    inner.position = {20, 0};
    inner.size = {20, 10};
    inner.add<ClipRect>();
    addImage(inner, "Images/white", {0, 0}, {400, 400});
    addImage(panel, "Images/white", {0, 40}, {10, 10}).active = false;
    addImage(panel, "Images/white", {0, -40}, {10, 10}).destroy();
    // Drawing switched off on an active node: the image goes, its child still shows.
    Node& off = addImage(panel, "Images/white", {-85, 35}, {20, 20});
    off.get<Image>()->enabled = false;
    addImage(off, "Images/white", {0, 0}, {4, 4}, Color::rgb255(0, 0, 255));

    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    SDL_Surface& s = out.surface();
    EXPECT_TRUE(colorIs(s, 100, 50, kRed));   // the panel
    EXPECT_TRUE(colorIs(s, 150, 50, kBlue));  // white sprite tinted blue
    EXPECT_TRUE(colorIs(s, 55, 35, kGreen));  // inside the clip
    EXPECT_TRUE(colorIs(s, 45, 25, kRed));    // outside it: the green square is cut
    EXPECT_TRUE(colorIs(s, 65, 50, kWhite));  // inner clip, within the outer one
    EXPECT_TRUE(colorIs(s, 75, 50, kRed));    // inner clip beyond the outer one
    EXPECT_TRUE(colorIs(s, 100, 10, kRed));   // inactive: not drawn
    EXPECT_TRUE(colorIs(s, 100, 90, kRed));   // destroyed: not drawn
    EXPECT_TRUE(colorIs(s, 8, 8, kRed));      // disabled image: not drawn
    EXPECT_TRUE(colorIs(s, 15, 15, kBlue));   // ... but its child is
}

TEST_F(Renderer, ScalesThroughTheParentChainAndTakesTheTwiceRasterWhenPixelsAreSmall) {
    struct Case {
        int pixels;   // the frame is 100 units high
        float scale;  // of the parent
        SDL_Color raster;
    };
    // Pixels per unit times the parent's scale decides the raster: 1 x 1 and 0.5 x 1.5 = 0.75 take
    // the 1x one, 1 x 2 and 2 x 1 take the 2x one.
    for (const Case c :
         {Case{100, 1, kRed}, Case{100, 2, kBlue}, Case{200, 1, kBlue}, Case{50, 1.5f, kRed}}) {
        test::DrawnStage d(assets, c.pixels * 2, c.pixels, 100);
        Node& holder = d.root().addChild();
        holder.scale = {c.scale, c.scale};
        holder.position = {-25, 0};
        addImage(holder, "Images/twice", {5, 0}, {10, 10});
        sdl::Offscreen out(d.stage, d.assets, d.log);
        out.draw();
        // Centred at -25 + 5 x scale, 10 x scale wide.
        const float left = -25, right = -25 + 10 * c.scale;
        const float ppu = static_cast<float>(c.pixels) / 100;
        auto px = [&](float unitsX) {
            // The frame is twice as wide as high, so its centre column equals c.pixels. At 100
            // pixels and scale 2 the image runs from unit -25 to -5, columns 75 to 95.
            return static_cast<int>(static_cast<float>(c.pixels) + unitsX * ppu);
        };
        const int y = c.pixels / 2;
        // The probes stay two pixels off each edge because an edge can fall within a pixel: in the
        // 50-pixel case the left one is at 50 - 12.5 = 37.5.
        EXPECT_TRUE(colorIs(out.surface(), px(left) + 2, y, c.raster))
            << c.pixels << " " << c.scale;
        EXPECT_TRUE(colorIs(out.surface(), px(right) - 2, y, c.raster))
            << c.pixels << " " << c.scale;
        EXPECT_TRUE(colorIs(out.surface(), px(right) + 2, y, kBlack)) << c.pixels << " " << c.scale;
        EXPECT_TRUE(colorIs(out.surface(), px(left) - 2, y, kBlack)) << c.pixels << " " << c.scale;
    }
}

TEST_F(Renderer, TakesAFurtherRasterOnlyAtTheScaleItWasMadeFor) {
    struct Case {
        int pixels;  // the frame is 100 units high
        SDL_Color raster;
    };
    // 150 and 151 pixels are within 1 % of the further raster's 1.5; 140 and 160 are not.
    for (const Case c : {Case{100, kRed}, Case{150, kGreen}, Case{151, kGreen},
                         Case{140, kBlue}, Case{160, kBlue}, Case{200, kBlue}}) {
        test::DrawnStage d(assets, c.pixels * 2, c.pixels, 100);
        addImage(d.root(), "Images/fitted", {0, 0}, {40, 40});
        sdl::Offscreen out(d.stage, d.assets, d.log);
        out.draw();
        EXPECT_TRUE(colorIs(out.surface(), c.pixels, c.pixels / 2, c.raster)) << c.pixels;
    }
}

// The browser page fetches one picture set: whichever raster's file is missing, the sprite
// is drawn whole from one that is there, at its size.
TEST_F(Renderer, AMissingRasterFileGivesWayToOneThatIsThere) {
    enum Raster { Once, Twice, Further };
    struct Case {
        std::vector<Raster> missing;
        int pixels;  // the frame is 100 units high
        SDL_Color raster;
    };
    const Case cases[] = {
        {{Once}, 100, kBlue},           // a 1x screen with the 2x set only
        {{Twice, Further}, 200, kRed},  // a 2x screen with the 1x set only
        {{Further}, 150, kBlue},        // the further raster's scale, without its file
        {{Twice}, 150, kGreen},         // the further raster still counts where it is there
    };
    for (const Case& c : cases) {
        test::AssetFolder folder{{
            {"Images/fitted", 10, 10, kRed, kBlue, std::nullopt, {}, 1.5f, kGreen},
        }};
        const auto& entry = folder.manifest()["sprites"]["Images/fitted"];
        for (Raster gone : c.missing)
            std::filesystem::remove(std::string(gone == Once    ? entry["file"]
                                                : gone == Twice ? entry["file2x"]
                                                                : entry["rasters"][0]["file"]));
        test::DrawnStage d(folder, c.pixels * 2, c.pixels, 100);
        addImage(d.root(), "Images/fitted", {0, 0}, {40, 40});
        sdl::Offscreen out(d.stage, d.assets, d.log);
        out.draw();
        const int left = c.pixels - 20 * c.pixels / 100;  // the image's left edge
        EXPECT_TRUE(colorIs(out.surface(), c.pixels, c.pixels / 2, c.raster)) << c.pixels;
        EXPECT_TRUE(colorIs(out.surface(), left + 2, c.pixels / 2, c.raster)) << c.pixels;
        EXPECT_TRUE(colorIs(out.surface(), left - 2, c.pixels / 2, kBlack)) << c.pixels;
    }
}

TEST_F(Renderer, SlicedImagesKeepTheirBordersAndPlainOnesStretch) {
    test::DrawnStage d(assets, 200, 100, 100);
    auto& sliced = addImage(d.root(), "Images/frame", {-50, 0}, {80, 80});
    // A border in the manifest is not enough to slice: the second node uses the same sprite
    // without this kind and is stretched whole.
    sliced.get<Image>()->kind = Image::Kind::Sliced;
    addImage(d.root(), "Images/frame", {50, 0}, {80, 80});
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    // Sliced: a 4-pixel red border around green, from pixel 10 to 90 across.
    EXPECT_TRUE(colorIs(out.surface(), 11, 50, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 16, 50, kGreen));
    EXPECT_TRUE(colorIs(out.surface(), 50, 11, kRed));
    // Plain: the border is stretched five times, so 16 pixels in is still red.
    EXPECT_TRUE(colorIs(out.surface(), 110 + 16, 50, kRed));
    // The plain image starts at column 110 and its border ends at 110 + 4 x 5 = 130, so 126 is red
    // and 134 is green.
    EXPECT_TRUE(colorIs(out.surface(), 110 + 24, 50, kGreen));
}

TEST_F(Renderer, KeepsOnlyTexturesAtRestAndDecodesARasterAgainForANewSize) {
    test::DrawnStage d(assets, 200, 100, 100);
    Node& image = addImage(d.root(), "Images/white", {0, 0}, {20, 20}, Color::rgb255(0, 0, 255));
    sdl::Offscreen out(d.stage, d.assets, d.log);
    const SpriteTextures& sprites = out.renderer().sprites();
    out.draw();
    EXPECT_EQ(sprites.rasterCount(), 1u);
    // Two seconds of frames that make no new size: the raster goes, the texture stays.
    for (int i = 0; i < 125; ++i) out.draw();
    EXPECT_EQ(sprites.rasterCount(), 0u);
    EXPECT_EQ(sprites.textureCount(), 1u);
    EXPECT_TRUE(colorIs(out.surface(), 100, 50, kBlue));
    // A new size is made from the file again.
    image.size = {40, 40};
    out.draw();
    EXPECT_EQ(sprites.rasterCount(), 1u);
    EXPECT_TRUE(colorIs(out.surface(), 100 + 18, 50, kBlue));
}

TEST_F(Renderer, ALargeSlicedRasterIsDrawnWithItsBordersAndNotKept) {
    // 1100 x 1000 pixels of RGBA: above the size kept once scaled.
    test::AssetFolder large{{{"Images/large", 1100, 1000, kGreen, kGreen,
                              SliceBorder{100, 100, 100, 100}, kRed}}};
    test::DrawnStage d(large, 300, 200, 1000);  // 0.2 pixels a unit: the 1x raster
    auto& sliced = addImage(d.root(), "Images/large", {0, 0}, {1200, 900});
    sliced.get<Image>()->kind = Image::Kind::Sliced;
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    EXPECT_EQ(out.renderer().sprites().rasterCount(), 0u);
    // 240 x 180 pixels from (30, 10): borders of 20 pixels in red, green within.
    EXPECT_TRUE(colorIs(out.surface(), 30 + 5, 100, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 30 + 25, 100, kGreen));
    EXPECT_TRUE(colorIs(out.surface(), 150, 10 + 5, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 150, 190 - 5, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 150, 100, kGreen));
    EXPECT_TRUE(colorIs(out.surface(), 270 - 5, 100, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 25, 100, kBlack));
}

TEST_F(Renderer, HeldButtonShowsItsPressedSpriteOrTint) {
    test::DrawnStage d(assets, 200, 100, 100);
    Node& swap = addImage(d.root(), "Images/white", {-50, 0}, {40, 40});
    auto& swapButton = swap.add<Button>();
    swapButton.target = swap.get<Image>();
    swapButton.feedback = Button::Feedback::SpriteSwap;
    swapButton.pressedSprite = "Images/pressed";
    Node& tint = addImage(d.root(), "Images/white", {50, 0}, {40, 40});
    tint.add<Button>().target = tint.get<Image>();
    sdl::Offscreen out(d.stage, d.assets, d.log);

    d.stage.pointer().press({-50, 0});
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 50, 50, kGreen));
    // The next draw must show two changes: this button back on its own sprite and the other
    // darkened from 255 to 199.
    d.stage.pointer().release({-50, 0});
    d.stage.pointer().press({50, 0});
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 50, 50, kWhite));
    EXPECT_TRUE(colorIs(out.surface(), 150, 50, SDL_Color{199, 199, 199, 255}));
}

TEST_F(Renderer, ARunTimePictureIsDrawnInsteadOfTheSpriteStretchedToItsNode) {
    test::DrawnStage d(assets, 200, 100, 100);
    // 2 x 1 pixels: red on the left, blue on the right, drawn 80 x 40.
    Node& shown = addImage(d.root(), "Images/white", {0, 0}, {80, 40});
    // Four bytes a pixel: red, green, blue, alpha. Stretched over columns 60 to 140, the two
    // colours meet at 100, well away from the probes at 70 and 130.
    shown.get<Image>()->picture = Picture::make(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 70, 50, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 130, 50, kBlue));
    // A new picture in the same element is uploaded afresh.
    shown.get<Image>()->picture = Picture::make(1, 1, {0, 255, 0, 255});
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 70, 50, kGreen));
    shown.get<Image>()->picture = nullptr;
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 70, 50, kWhite));
}

// A picture's own alpha decides: a translucent one is blended over what lies below, straight
// alpha as decoded; an opaque one covers it.
TEST_F(Renderer, ARunTimePictureIsBlendedByItsOwnAlpha) {
    test::DrawnStage d(assets, 200, 100, 100);
    Node& below = addImage(d.root(), "", {0, 0}, {200, 100}, Color::rgb255(255, 0, 0));
    Node& translucent = addImage(below, "Images/white", {-50, 0}, {80, 80});
    translucent.get<Image>()->picture = Picture::make(1, 1, {0, 0, 255, 128});
    Node& opaque = addImage(below, "Images/white", {50, 0}, {80, 80});
    opaque.get<Image>()->picture = Picture::make(1, 1, {0, 0, 255, 255});
    EXPECT_FALSE(translucent.get<Image>()->picture->opaque);
    EXPECT_TRUE(opaque.get<Image>()->picture->opaque);
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 50, 50, SDL_Color{127, 0, 128, 255}));
    EXPECT_TRUE(colorIs(out.surface(), 150, 50, kBlue));
}

// A picture larger than a frame's upload goes up a band a frame and is drawn only whole:
// never its top half over what it covers.
TEST_F(Renderer, ALargePictureIsDrawnOnlyOnceItIsWholelyUploaded) {
    test::DrawnStage d(assets, 200, 100, 100);
    Node& below = addImage(d.root(), "", {0, 0}, {200, 100}, Color::rgb255(0, 255, 0));
    const int side = 1024, bands = side * side / sdl::PictureTextures::kUploadPixelsPerFrame;
    ASSERT_EQ(bands, 2);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (std::size_t at = 0; at < rgba.size(); at += 4) {
        const bool top = at < rgba.size() / 2;
        rgba[at + 0] = top ? 255 : 0;
        rgba[at + 1] = 0;
        rgba[at + 2] = top ? 0 : 255;
    }
    Node& shown = addImage(below, "Images/white", {0, 0}, {80, 80});
    shown.get<Image>()->picture = Picture::make(side, side, std::move(rgba));
    sdl::Offscreen out(d.stage, d.assets, d.log);
    for (int band = 1; band < bands; ++band) {
        out.draw();
        EXPECT_TRUE(colorIs(out.surface(), 100, 20, kGreen)) << "band " << band;
        EXPECT_TRUE(colorIs(out.surface(), 100, 80, kGreen)) << "band " << band;
    }
    out.draw();
    EXPECT_TRUE(colorIs(out.surface(), 100, 20, kRed));
    EXPECT_TRUE(colorIs(out.surface(), 100, 80, kBlue));
}

// The frame cache must give exactly the pixels of composing every frame whole.
TEST_F(Renderer, ReusedFramesEqualWholeFramesWhileThingsMoveFadeAppearAndGo) {
    test::DrawnStage d(assets, 240, 160, 100);
    Node& panel = d.root().addChild();
    panel.size = {400, 100};
    panel.add<Image>().color = Color::rgb255(21, 14, 45);
    Node& window = addImage(panel, "Images/frame", {0, 0}, {60, 60});
    window.get<Image>()->kind = Image::Kind::Sliced;
    window.add<ClipRect>();
    Node& mover = addImage(window, "Images/twice", {0, 0}, {20, 20});
    Node& fader = addImage(panel, "Images/white", {40, 10}, {30, 30});
    Node* blinker = &addImage(panel, "Images/pressed", {-40, -10}, {16, 16});
    addImage(panel, "Images/white", {10, 10}, {30, 8});  // over the others

    sdl::Offscreen cached(d.stage, d.assets, d.log);
    sdl::Offscreen whole(d.stage, d.assets, d.log);
    whole.renderer().setReuseUnchanged(false);
    const long long framePixels = 240LL * 160;
    for (int frame = 0; frame < 40; ++frame) {
        // Stays within -40 to 39: frame 11 gives 77 - 40 = 37 and frame 12 gives 4 - 40 = -36. The
        // window reaches only 30 either way, so at -40 the mover, 20 high, is fully clipped.
        mover.position.y = static_cast<float>(frame * 7 % 80) - 40;  // wraps like a reel
        fader.get<Image>()->color.a = static_cast<float>(frame % 10) / 10;
        if (frame % 7 == 3) blinker->active = !blinker->active;
        if (frame == 20) {
            // The toggles at frames 3, 10 and 17 have left the old node hidden by now; the new one
            // starts visible. The pointer must move to it, since the toggle at frame 24 goes
            // through blinker again.
            blinker->destroy();
            blinker = &addImage(panel, "Images/pressed", {-40, 20}, {16, 16});
        }
        d.stage.runTargetFrame();
        cached.draw();
        whole.draw();
        ASSERT_EQ(0, std::memcmp(cached.surface().pixels, whole.surface().pixels,
                                 static_cast<std::size_t>(cached.surface().pitch) * 160))
            << "frame " << frame;
        // Equal pixels alone would also pass if every frame were composed whole, so this asks for
        // less than half of the 38400. Frame 0 is left out: it has no earlier frame to build on.
        if (frame > 0) {
            EXPECT_LT(cached.renderer().lastComposedPixels(), framePixels / 2) << frame;
        }
    }
}

struct Text : Renderer {
    void SetUp() override {
        if (!assets.hasFont()) GTEST_SKIP() << "the project's font is not in assets/Fonts";
    }
    Label& addLabel(Node& parent, const std::string& text, Vec2 size) {
        Node& n = parent.addChild();
        n.size = size;
        auto& label = n.add<Label>();
        label.font = "Fonts/Test";
        label.text = text;
        label.fontSize = 40;
        label.anchor = TextAnchor::MiddleCenter;
        return label;
    }
    // Within 39 on each channel: 216 passes for 255 and 215 does not, so strongly blended glyph
    // edges are not counted.
    static int countColor(SDL_Surface& s, SDL_Color want) {
        int n = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const SDL_Color c = pixelAt(s, x, y);
                n += std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 &&
                     std::abs(c.b - want.b) < 40;
            }
        return n;
    }
};

TEST_F(Text, LabelIsSetAgainOnlyWhenItsTextOrStyleChanges) {
    test::DrawnStage d(assets, 200, 100, 100);
    Label& label = addLabel(d.root(), "123", {150, 60});
    sdl::Offscreen out(d.stage, d.assets, d.log);
    const auto& labels = out.renderer().labels();
    for (int i = 0; i < 5; ++i) out.draw();
    EXPECT_EQ(labels.rasterCount(), 1);
    label.node().position = {10, 5};  // moving needs no new raster
    out.draw();
    EXPECT_EQ(labels.rasterCount(), 1);
    label.text = "124";
    out.draw();
    out.draw();
    EXPECT_EQ(labels.rasterCount(), 2);
    label.color = Color::rgb255(255, 0, 0);
    out.draw();
    EXPECT_EQ(labels.rasterCount(), 3);
}

TEST_F(Text, DisabledLabelIsNotDrawnWhileItsNodeStaysActive) {
    test::DrawnStage d(assets, 200, 100, 100);
    Label& label = addLabel(d.root(), "888", {150, 60});
    label.color = Color::rgb255(255, 255, 255);
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    EXPECT_GT(countColor(out.surface(), kWhite), 20);
    label.enabled = false;
    // The same Offscreen draws again, so the old glyphs must be wiped from the kept frame too, not
    // just left undrawn.
    out.draw();
    EXPECT_EQ(countColor(out.surface(), kWhite), 0);
    EXPECT_TRUE(label.node().active);
}

TEST_F(Text, MarkupColoursDrawOverTheOutline) {
    test::DrawnStage d(assets, 300, 100, 100);
    Label& label = addLabel(d.root(), "HH<color=#00ff00>HH</color>", {300, 100});
    label.color = Color::rgb255(255, 0, 0);
    label.outline = Label::Outline{Color::rgb255(0, 0, 255), {3, -3}};
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    const int red = countColor(out.surface(), kRed);
    const int green = countColor(out.surface(), kGreen);
    const int blue = countColor(out.surface(), kBlue);
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    EXPECT_GT(blue, 100);
    // Green lies right of red: the coloured run follows the plain one.
    int redRight = 0, greenLeft = 300;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            const SDL_Color c = pixelAt(out.surface(), x, y);
            if (c.r > 200 && c.g < 60 && c.b < 60) redRight = std::max(redRight, x);
            if (c.g > 200 && c.r < 60 && c.b < 60) greenLeft = std::min(greenLeft, x);
        }
    // With no green found greenLeft would stay 300 and this would pass; the counts above rule that
    // out, as any pixel they count also meets these thresholds.
    EXPECT_LT(redRight, greenLeft);
}

TEST_F(Text, BestFitShrinksTextIntoItsRectangle) {
    test::DrawnStage d(assets, 400, 200, 200);
    Label& fitted = addLabel(d.root(), "888,888,888", {210, 100});
    fitted.bestFit = true;
    fitted.bestFitMax = 45;
    fitted.fontSize = 45;
    Label& overflowing = addLabel(d.root(), "888,888,888", {210, 100});
    overflowing.fontSize = 45;
    overflowing.node().position.y = 50;
    sdl::Offscreen out(d.stage, d.assets, d.log);
    out.draw();
    // Ops come in tree order, so ops[0] is the fitted label; one pixel is one unit here, which
    // lets widths be compared with the 210 of its rectangle.
    const auto& ops = out.renderer().lastOps();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_LE(ops[0].dst.w, 210);
    EXPECT_GT(ops[0].dst.w, 150);  // shrunk only as far as needed
    EXPECT_GT(ops[1].dst.w, ops[0].dst.w);
}

}  // namespace
}  // namespace plum::sdl
