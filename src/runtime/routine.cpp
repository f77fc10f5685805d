/*
 * Parks and resumes routines. An awaited WaitSeconds or WaitUntil leaves a wake time and perhaps a
 * condition in the routine's promise, and resumeDue() tests both on each pass. Once start() has
 * stored a handle, the scheduler owns that coroutine frame and destroys it in compact() or in its
 * own destructor.
 */
#include "runtime/routine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/node.h"

namespace plum {

void Routine::promise_type::unhandled_exception() noexcept {
    std::fputs("plumparade: an exception escaped a routine; routines must not throw\n", stderr);
    std::abort();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& promise = h.promise();
    // Negative and NaN waits become 0, as fmax returns its other argument for NaN; 0.25 gives
    // 250,000,000 ns.
    const double ns = std::fmax(0.0, seconds) * 1e9;
    promise.wakeAtNs = promise.scheduler->now() + static_cast<std::int64_t>(std::llround(ns));
    // Clears the condition of an earlier WaitUntil, which resumeDue() would otherwise still test.
    promise.until = nullptr;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto& promise = h.promise();
    promise.wakeAtNs = promise.scheduler->now();
    promise.until = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) e.handle.destroy();
}

void RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // Set before the first resume, because the first wait already asks the scheduler for the time.
    h.promise().scheduler = this;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    entries_.push_back({owner, h});
}

void RoutineScheduler::resumeDue() {
    resuming_ = true;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Re-read each time: starting a routine may grow the vector.
        if (entries_[i].cancelled) continue;
        // A routine started by a component of a node destroyed earlier this frame.
        if (!entries_[i].owner->node().alive()) {
            entries_[i].cancelled = true;
            continue;
        }
        // Copied out because the resumed routine may call start() and so reallocate entries_; the
        // promise lives in the coroutine frame and does not move.
        Routine::Handle h = entries_[i].handle;
        auto& promise = h.promise();
        if (now() < promise.wakeAtNs) continue;
        if (promise.until && !promise.until()) continue;
        h.resume();
        if (h.done()) entries_[i].cancelled = true;
    }
    resuming_ = false;
    compact();
}

void RoutineScheduler::cancelOwnedBy(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.cancelled = true;
    // During a pass entries are only flagged, which keeps the indices in resumeDue() steady.
    if (!resuming_) compact();
}

void RoutineScheduler::compact() {
    std::size_t kept = 0;
    for (auto& e : entries_) {
        if (e.cancelled) {
            e.handle.destroy();
        } else {
            entries_[kept++] = e;
        }
    }
    entries_.resize(kept);
}

std::size_t RoutineScheduler::count() const {
    std::size_t live = 0;
    for (const auto& e : entries_) live += !e.cancelled;
    return live;
}

}  // namespace plum
