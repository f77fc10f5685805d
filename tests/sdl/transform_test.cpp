/*
 * Checks the arithmetic between design units, whose origin is the frame's centre with y up, and
 * output pixels, counted from the top left with y down. A ViewTransform is built from a design
 * size and an output size, then asked for its viewport, its scale and the pixel place of points
 * and rectangles. The later tests cover the window's own decisions: its first size on a desktop,
 * software or GPU drawing, and the meaning of keys. They pass plain values and a callback in place
 * of the GL driver, so no window or display is opened.
 */
#include <gtest/gtest.h>

#include "platform/sdl/game_window.h"
#include "platform/sdl/view_transform.h"
#include "support/case_name.h"

namespace plum::sdl {
namespace {

// One output size and the viewport expected in it. The scale is the smaller of the two ratios, and
// the rest is split into equal bars: for 640x1136 in 1000x568 the ratios are 1.5625 and 0.5, so
// the frame is 320 wide with (1000 - 320) / 2 = 340 pixels on either side.
struct Fit {
    const char* what;
    Vec2 design;
    int outW, outH;
    PixelRect viewport;
    float ppu;
};

class TransformFit : public ::testing::TestWithParam<Fit> {};

TEST_P(TransformFit, FillsTheOutputKeepingTheAspectWithBars) {
    const Fit& f = GetParam();
    const ViewTransform t(f.design, f.outW, f.outH);
    EXPECT_EQ(t.viewport(), f.viewport) << f.what;
    EXPECT_NEAR(t.pixelsPerUnit(), f.ppu, 1e-4) << f.what;
    // The frame's corners land on the viewport's corners.
    const PixelRect whole =
        t.toPixels(Rect{-f.design.x / 2, -f.design.y / 2, f.design.x / 2, f.design.y / 2});
    EXPECT_EQ(whole, f.viewport) << f.what;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, TransformFit,
    ::testing::Values(
        Fit{"same shape", {640, 1137.7778f}, 1080, 1920, {0, 0, 1080, 1920}, 1.6875f},
        Fit{"half size", {640, 1137.7778f}, 540, 960, {0, 0, 540, 960}, 0.84375f},
        Fit{"wide window: bars left and right", {640, 1136}, 1000, 568, {340, 0, 320, 568}, 0.5f},
        Fit{"tall window: bars above and below", {640, 1136}, 320, 1000, {0, 216, 320, 568}, 0.5f}),
    ::plum::test::caseName<Fit>);

TEST(Transform, MapsYUpAroundTheCentreAndBackThroughTheBars) {
    const ViewTransform t({640, 1136}, 1000, 568);  // bars of 340 pixels left and right
    const Vec2 centre = t.toPixels(Vec2{0, 0});
    EXPECT_FLOAT_EQ(centre.x, 500);
    EXPECT_FLOAT_EQ(centre.y, 284);
    const Vec2 spin = t.toPixels(Vec2{220, -400});
    EXPECT_FLOAT_EQ(spin.x, 500 + 110);
    EXPECT_FLOAT_EQ(spin.y, 284 + 200);
    // The second point is the frame's top left corner, which lands on pixel (340, 0). Points stay
    // fractional in pixels, unlike rectangles, so the way back loses next to nothing.
    for (Vec2 p : {Vec2{220, -400}, Vec2{-320, 568}, Vec2{13.5f, -7.25f}}) {
        const Vec2 px = t.toPixels(p);
        const Vec2 back = t.toDesign(px.x, px.y);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // In a frame of the viewport's size the bars are gone.
    const Vec2 inFrame = t.inViewport().toPixels(Vec2{0, 0});
    EXPECT_FLOAT_EQ(inFrame.x, 160);
    EXPECT_FLOAT_EQ(inFrame.y, 284);
}

TEST(Transform, AMovingRectangleKeepsItsSizeInPixels) {
    const ViewTransform t({640, 1137.7778f}, 1080, 1920);
    const PixelRect first = t.toPixels(Rect{-71.25f, -38, 71.25f, 38});
    // The rectangle is 240.47 x 128.25 pixels and each step moves it about 5.69, so its edges fall
    // on ever different fractions. Rounding top and bottom separately would make the height
    // flicker between 128 and 129; the size must not depend on the position.
    for (float y = -300; y < 300; y += 3.37f) {
        const PixelRect r = t.toPixels(Rect{-71.25f, y - 38, 71.25f, y + 38});
        EXPECT_EQ(r.w, first.w) << y;
        EXPECT_EQ(r.h, first.h) << y;
        // The top edge in pixels comes from the larger design y, y + 38, measured up from the
        // centre at 960.
        EXPECT_NEAR(r.y, 960 - (y + 38) * 1.6875f, 0.5f) << y;
    }
}

// Rectangles side by side in design units (the reel covers: 190 wide every 190) meet in
// pixels at every output size: no gap, and an overlap of one pixel at most.
TEST(Transform, RectanglesThatMeetInDesignMeetInPixels) {
    // With sizes independent of position, a width rounded to nearest could leave gaps. At 1080
    // wide the covers from -285 start at 59.06 and 379.69, so at pixels 59 and 380: the first must
    // be 321 or 322 wide for its 320.625.
    for (int width = 300; width <= 1600; ++width) {
        const int height = width * 16 / 9;
        const ViewTransform t(designFrameSize(568.8889f, 1080, 1920), width, height);
        for (float start : {-285.0f, -271.3f, 0.4f}) {
            const PixelRect a = t.toPixels(Rect{start, 0, start + 190, 280});
            const PixelRect b = t.toPixels(Rect{start + 190, 0, start + 380, 280});
            ASSERT_GE(a.x + a.w, b.x) << width << " wide, from " << start;
            ASSERT_LE(a.x + a.w, b.x + 1) << width << " wide, from " << start;
        }
    }
}

TEST(Transform, DesignFrameHasTheScreensAspect) {
    // The first argument is half the frame's height: 2 x 568.8889 = 1137.7778, and the width
    // follows as 1137.7778 x 1080 / 1920 = 640.
    const Vec2 size = designFrameSize(568.8889f, 1080, 1920);
    EXPECT_NEAR(size.x, 640, 1e-3);
    EXPECT_NEAR(size.y, 1137.7778f, 1e-3);
}

TEST(WindowFit, ShrinksTheScreenToTheDesktopKeepingItsShape) {
    // The limit is nine tenths of the desktop: 1050 gives 945 high and 531.6, rounded to 532,
    // wide. The second desktop has room for the whole screen, which is not enlarged; in the third
    // the width decides, 500 giving 450.
    EXPECT_EQ(fitToDesktop({1080, 1920}, {1920, 1050}), (WindowSize{532, 945}));
    EXPECT_EQ(fitToDesktop({1080, 1920}, {1440, 2500}), (WindowSize{1080, 1920}));
    EXPECT_EQ(fitToDesktop({1080, 1920}, {500, 2500}), (WindowSize{450, 800}));
}

// GL_RENDERER strings of drivers that rasterise on the CPU, and of real GPUs, one of which
// names LLVM as its shader compiler.
TEST(WindowRenderer, KnowsTheSoftwareRasterisersByTheirGLName) {
    // The telling name may stand anywhere in the string, as in the ANGLE one.
    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader",
                            "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)",
                            "Software Rasterizer", "Mesa X11 swrast"})
        EXPECT_TRUE(isSoftwareRasteriser(cpu)) << cpu;
    for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                            "NVIDIA GeForce GTX 1080/PCIe/SSE2",
                            "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", ""})
        EXPECT_FALSE(isSoftwareRasteriser(gpu)) << gpu;
}

// Who decides: SDL_RENDER_DRIVER, then the asked renderer; left to itself, the software one
// without a GPU device (the GL driver never asked) or when the GL driver names a CPU
// rasteriser.
TEST(WindowRenderer, PicksSoftwareOnlyWhereGLWouldDrawOnTheCPU) {
    // The last two fields are expectations: whether software is picked, and whether the GL
    // callback was called at all.
    struct Case {
        const char* what;
        DrawWith drawWith;
        bool sdlDriverNamed, gpuDevice;
        const char* gl;
        bool software, asked;
    };
    for (const Case& c : {
             Case{"a GPU", DrawWith::Auto, false, true, "Mesa Intel(R) UHD Graphics 620", false,
                  true},
             Case{"a GPU device run by llvmpipe", DrawWith::Auto, false, true,
                  "llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
             Case{"no GPU device", DrawWith::Auto, false, false, "never asked", true, false},
             Case{"asked for GL without a GPU", DrawWith::Gpu, false, false, "never asked",
                  false, false},
             Case{"asked for software on a GPU", DrawWith::Software, false, true, "never asked",
                  true, false},
             Case{"SDL_RENDER_DRIVER set", DrawWith::Software, true, false, "never asked", false,
                  false},
         }) {
        bool asked = false;
        // The GL name comes through a callback so that the pick can be made without touching the
        // driver; the flag records whether it was called.
        const RendererPick pick =
            pickRenderer(c.drawWith, c.sdlDriverNamed, c.gpuDevice, [&] {
                asked = true;
                return std::string(c.gl);
            });
        EXPECT_EQ(pick.software, c.software) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        // A reason is given exactly when software is picked, and it quotes the GL name when that
        // name decided.
        EXPECT_EQ(pick.why.empty(), !c.software) << c.what;
        if (c.software && c.asked) {
            EXPECT_NE(pick.why.find(c.gl), std::string::npos) << c.what;
        }
    }
}

TEST(WindowKeys, NamesTheKeysTheGameListensToAndNoOthers) {
    EXPECT_EQ(keyOf(SDLK_SPACE), Key::Space);
    EXPECT_EQ(keyOf(SDLK_RETURN), Key::Enter);
    EXPECT_EQ(keyOf(SDLK_KP_ENTER), Key::Enter);
    EXPECT_EQ(keyOf(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(keyOf(SDLK_b), Key::B);
    EXPECT_EQ(keyOf(SDLK_x), Key::X);
    EXPECT_EQ(keyOf(SDLK_f), Key::F);
    EXPECT_EQ(keyOf(SDLK_i), Key::I);
    EXPECT_EQ(keyOf(SDLK_m), Key::M);
    EXPECT_EQ(keyOf(SDLK_h), Key::H);
    EXPECT_EQ(keyOf(SDLK_F1), Key::F1);
    EXPECT_EQ(keyOf(SDLK_a), std::nullopt);
    EXPECT_EQ(keyOf(SDLK_BACKSPACE), std::nullopt);
}

// Alt counts on either side and with either Enter key, while F11 needs no modifier.
TEST(WindowKeys, F11AndAltEnterAreTheWindowsFullscreenSwitch) {
    EXPECT_TRUE(isFullscreenKey(SDLK_F11, KMOD_NONE));
    EXPECT_TRUE(isFullscreenKey(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(isFullscreenKey(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(isFullscreenKey(SDLK_RETURN, KMOD_NONE));  // Enter alone is the game's
    EXPECT_FALSE(isFullscreenKey(SDLK_SPACE, KMOD_LALT));
}

TEST(WindowKeys, CtrlQQuits) {
    EXPECT_TRUE(isQuitKey(SDLK_q, KMOD_LCTRL));
    EXPECT_TRUE(isQuitKey(SDLK_q, KMOD_RCTRL | KMOD_SHIFT));
    EXPECT_FALSE(isQuitKey(SDLK_q, KMOD_NONE));
    // Holding Ctrl is not enough: Alt beside it refuses the quit, though Shift does not.
    EXPECT_FALSE(isQuitKey(SDLK_q, KMOD_LCTRL | KMOD_LALT));
    EXPECT_FALSE(isQuitKey(SDLK_w, KMOD_LCTRL));
}

}  // namespace
}  // namespace plum::sdl
