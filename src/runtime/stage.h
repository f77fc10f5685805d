#pragma once
// The stage runs the frame. It owns the object tree's root, knows every component attached
// below it, keeps game time and the routines, and drives one frame in a fixed order:
//
//   start hooks of new components -> service pump (answers of outside services) ->
//   fixed steps the game time calls for (capped) -> frame hooks -> routines whose wait is
//   over -> deferred destroys -> flush (preferences)
//
// The service pump runs after the frame's time has advanced and before any hook, so a
// callback sees the frame's time and a routine awaiting an answer resumes in its frame.
//
// Input is handed in before a frame and drawing happens after it; both are the backend's.
// Game time is an integer count of nanoseconds, so headless runs are exact.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/background_work.h"
#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/pointer_input.h"
#include "runtime/routine.h"
#include "runtime/service_pump.h"

namespace plum {

class Assets;
class AudioOutput;
class Log;
class Random;
class WallClock;

// The simulated or real screen: pixels and density in dots per inch.
struct Screen {
    int width = 1080;
    int height = 1920;
    float dpi = 480;
};

// Outside pieces a stage hands to its components.
struct StageServices {
    Log& log;
    WallClock& clock;
    AudioOutput& audio;
    const Assets& assets;
    Random& random;
    Screen screen;
    // Where slow work runs: a thread of its own where the host has threads.
    BackgroundWork::Mode work = BackgroundWork::Mode::OwnThread;
};

class Stage {
public:
    static constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    // Longest stretch of game time one frame may cover, so a stall cannot spiral.
    static constexpr std::int64_t kMaxFrameNs = 100'000'000;

    explicit Stage(StageServices services);
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    Node& root() { return *root_; }

    // --- Services ---
    Log& log() { return services_.log; }
    WallClock& clock() { return services_.clock; }
    AudioOutput& audio() { return services_.audio; }
    const Assets& assets() const { return services_.assets; }
    Random& random() { return services_.random; }
    const Screen& screen() const { return services_.screen; }
    PointerInput& pointer() { return pointer_; }
    ServicePump& servicePump() { return pump_; }
    // Slow work off the main thread, answered through the service pump.
    BackgroundWork& background() { return background_; }

    // --- Settings made by the game ---
    void setTargetFrameRate(int fps);
    int targetFrameRate() const { return targetFrameRate_; }
    void setFixedStep(double seconds);
    double fixedStepSeconds() const { return static_cast<double>(fixedStepNs_) / kNsPerSecond; }
    void setCameraHalfHeight(float units) { cameraHalfHeight_ = units; }
    float cameraHalfHeight() const { return cameraHalfHeight_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 gravity() const { return gravity_; }

    // --- Time ---
    // Game time now: the current fixed step's time during fixed steps, else the frame's.
    std::int64_t timeNs() const { return inFixedStep_ ? fixedTimeNs_ : frameTimeNs_; }
    double time() const { return static_cast<double>(timeNs()) / kNsPerSecond; }
    float deltaTime() const { return deltaTime_; }
    std::int64_t frameCount() const { return frameCount_; }

    // --- Running ---
    // Runs the start hooks of components that have not started yet.
    void startPending();
    // One frame covering `frameNs` of game time (capped at kMaxFrameNs).
    void runFrame(std::int64_t frameNs);
    // One frame of exactly 1 / target frame rate, without drift over many frames.
    void runTargetFrame();
    // Calls every pause hook, then flushes.
    void pause(bool paused);
    // Runs the flush listeners (the preferences commit): at each frame's end, on pause, on quit.
    void flush();
    void addFlushListener(std::function<void()> listener) {
        flushListeners_.push_back(std::move(listener));
    }

    RoutineScheduler& routines() { return routines_; }
    // True while hooks or routines run: the tree may change then, but nothing is freed.
    bool walking() const { return walking_ > 0; }
    int nextAudioSourceId() { return nextAudioSourceId_++; }

private:
    friend class Node;
    friend class Component;
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void scheduleDestroy(Node* node);
    void retire(std::unique_ptr<Component> component);
    void forgetDoomed(const Node* node);
    void sweep();
    template <class Hook>
    void forEachStarted(Hook hook);

    StageServices services_;
    std::unique_ptr<Node> root_;
    RoutineScheduler routines_;
    PointerInput pointer_;
    ServicePump pump_;
    BackgroundWork background_{pump_};  // after the pump: stopped before it goes

    std::vector<Component*> components_;  // registration order; null where one went
    std::vector<Component*> unstarted_;
    std::vector<Node*> doomed_;
    std::vector<std::unique_ptr<Component>> retired_;  // removed components, freed by sweep
    std::vector<std::function<void()>> flushListeners_;
    int walking_ = 0;

    int targetFrameRate_ = 60;
    std::int64_t fixedStepNs_ = 20'000'000;
    float cameraHalfHeight_ = 5;
    Vec2 gravity_{0, -9.81f};

    std::int64_t frameTimeNs_ = 0;
    std::int64_t fixedTimeNs_ = 0;
    bool inFixedStep_ = false;
    float deltaTime_ = 0;
    std::int64_t frameCount_ = 0;
    std::int64_t paceBaseNs_ = 0;  // runTargetFrame: time at the last frame-rate change
    std::int64_t paceFrames_ = 0;  // runTargetFrame: frames since then
    int nextAudioSourceId_ = 0;
};

}  // namespace plum
