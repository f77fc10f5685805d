#include "runtime/node_handle.h"

namespace plum {

namespace {

// Lives and dies with its node; handles watch its token.
class Lifetime : public Component {
public:
    std::shared_ptr<const bool> token = std::make_shared<const bool>(true);
};

}  // namespace

NodeHandle::NodeHandle(Node& node) : node_(&node) {
    Lifetime* lifetime = node.get<Lifetime>();
    if (!lifetime) lifetime = &node.add<Lifetime>();
    lifetime_ = lifetime->token;
}

Node* NodeHandle::get() const {
    if (lifetime_.expired() || !node_->alive()) return nullptr;
    return node_;
}

}  // namespace plum
