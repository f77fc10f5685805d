/*
 * Drives components, routines and outside answers through one frame on a shared game clock.
 * Components enter through registerComponent(), get their start hook from startPending() and only
 * then take part in the walks of forEachStarted(). Hooks may change the tree during a walk, so
 * removals leave null slots and doomed nodes wait in a list until sweep() runs with no walk in
 * progress.
 */
#include "runtime/stage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace plum {

Stage::Stage(StageServices services)
    : services_(services),
      root_(std::make_unique<Node>("")),
      routines_([this] { return timeNs(); }),
      pointer_(*this),
      background_(pump_, services.work) {
    root_->stage_ = this;
}

// root_ is declared before routines_, pointer_ and pump_, so default member destruction would free
// it after them; the explicit reset reverses that.
Stage::~Stage() {
    // Components go before the routines they own and the services they use.
    root_.reset();
}

void Stage::setTargetFrameRate(int fps) {
    assert(fps > 0 && "the target frame rate must be positive");
    targetFrameRate_ = fps > 0 ? fps : 60;
    // Restarts the count from the present time. Otherwise 600 frames run at 60 per second (10 s)
    // would be read as 20 s after a change to 30.
    paceBaseNs_ = frameTimeNs_;
    paceFrames_ = 0;
}

void Stage::setFixedStep(double seconds) {
    assert(seconds > 0 && "the fixed step must be positive");
    const auto ns = static_cast<std::int64_t>(std::llround(seconds * kNsPerSecond));
    fixedStepNs_ = ns > 0 ? ns : fixedStepNs_;
}

void Stage::registerComponent(Component* c) {
    c->stage_ = this;
    components_.push_back(c);
    unstarted_.push_back(c);
    c->onCreate();
}

void Stage::unregisterComponent(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    // The slot is nulled, not erased, so a walk by index neither skips nor repeats a neighbour;
    // sweep() closes the gaps.
    if (it != components_.end()) *it = nullptr;
    std::erase(unstarted_, c);
    routines_.cancelOwnedBy(c);
    c->stage_ = nullptr;
}

void Stage::scheduleDestroy(Node* node) {
    doomed_.push_back(node);
}

void Stage::retire(std::unique_ptr<Component> component) {
    retired_.push_back(std::move(component));
}

template <class Hook>
void Stage::forEachStarted(Hook hook) {
    ++walking_;
    // Index loop: components registered during the walk are appended and not yet started.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->node_->activeInTree()) hook(*c);
    }
    --walking_;
}

void Stage::startPending() {
    ++walking_;
    while (!unstarted_.empty()) {
        std::vector<Component*> batch;
        // Start hooks may register more components; these gather in the emptied unstarted_ and are
        // started by the next round of the loop.
        batch.swap(unstarted_);
        for (Component* c : batch) {
            // A component may have been unregistered by an earlier start hook of the batch.
            if (c->stage_ != this || c->started_) continue;
            c->started_ = true;
            c->onStart();
        }
    }
    --walking_;
}

void Stage::runFrame(std::int64_t frameNs) {
    frameNs = std::clamp<std::int64_t>(frameNs, 0, kMaxFrameNs);
    startPending();

    frameTimeNs_ += frameNs;
    deltaTime_ = static_cast<float>(static_cast<double>(frameNs) / kNsPerSecond);
    ++frameCount_;

    pump_.pump();
    sweep();  // a callback may have destroyed nodes

    const float step = static_cast<float>(fixedStepSeconds());
    inFixedStep_ = true;
    // Time short of a full step carries over: with 20 ms steps, a first frame of 50 ms runs the
    // steps at 20 and 40, and a second one those at 60, 80 and 100.
    while (fixedTimeNs_ + fixedStepNs_ <= frameTimeNs_) {
        fixedTimeNs_ += fixedStepNs_;
        forEachStarted([step](Component& c) { c.onFixedStep(step); });
    }
    inFixedStep_ = false;

    const float dt = deltaTime_;
    forEachStarted([dt](Component& c) { c.onFrame(dt); });
    ++walking_;
    routines_.resumeDue();
    --walking_;
    sweep();
    flush();
}

void Stage::runTargetFrame() {
    ++paceFrames_;
    // Computed from the total count, so rounding never adds up: at 60 per second the targets are
    // 16,666,666, 33,333,333 and 50,000,000 ns.
    const std::int64_t target = paceBaseNs_ + paceFrames_ * kNsPerSecond / targetFrameRate_;
    runFrame(target - frameTimeNs_);
}

void Stage::pause(bool paused) {
    forEachStarted([paused](Component& c) { c.onPause(paused); });
    sweep();
    flush();
}

void Stage::flush() {
    for (auto& listener : flushListeners_) listener();
}

void Stage::sweep() {
    assert(walking_ == 0);
    while (!doomed_.empty()) {
        // Free only the topmost doomed nodes; their doomed descendants go with them.
        std::vector<Node*> tops;
        for (Node* node : doomed_) {
            bool underDoomedAncestor = false;
            for (Node* n = node->parent_; n; n = n->parent_) underDoomedAncestor |= n->doomed_;
            if (!underDoomedAncestor) tops.push_back(node);
        }
        // Emptied before the frees, so that nodes doomed while these go are gathered for another
        // round.
        doomed_.clear();
        for (Node* node : tops) {
            pointer_.forget(node);
            if (node->parent_) node->parent_->removeChild(node);  // frees it
        }
    }
    retired_.clear();
    std::erase(components_, nullptr);
}

void Stage::forgetDoomed(const Node* node) {
    std::erase(doomed_, node);
}

}  // namespace plum
