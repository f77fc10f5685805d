#pragma once
// The big-win sprite: a text picture in the middle of its node that grows, holds and
// shrinks over 2 s, then goes. It lives on the main screen's view; its frame hook runs the
// animation, and the record shows whether it runs and its timer.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "runtime/node.h"
#include "runtime/node_handle.h"

namespace plum {

class BigWin : public Component {
public:
    static constexpr float SECONDS = 2;

    // Shows `sprite` from scale 0; a sprite still shown stays until its own end.
    void show(const std::string& sprite);

    bool running() const { return running_; }
    float timer() const { return timer_; }
    // The sprite's node while it animates.
    Node* sprite() const { return sprite_.get(); }
    // The sprite's picture, or null when none shows.
    nlohmann::json describeSprite() const;

    void onFrame(float dt) override;

private:
    NodeHandle sprite_;
    bool running_ = false;
    float timer_ = 0;
};

}  // namespace plum
