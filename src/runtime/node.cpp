/*
 * Keeps ownership, parent links and stage membership in step as the tree changes. A parent owns
 * its children, while parent_ and stage_ are plain back pointers; attach carries a subtree onto
 * the stage and removeChild takes it off. On a stage, destroy only marks the node and hands the
 * freeing to the stage. alive and activeInTree climb the ancestors, so one mark covers a whole
 * subtree.
 */
#include "runtime/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "runtime/routine.h"
#include "runtime/stage.h"

namespace plum {

Component::~Component() = default;

void Component::startRoutine(Routine routine) {
    assert(stage_ && "start routines from components that belong to a stage");
    if (!stage_) return;  // without a stage nothing would ever resume it
    stage_->routines().start(this, std::move(routine));
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go while this node still stands; its components are members, destroyed after this
    // body, so leaveStage can still unregister them.
    children_.clear();
    if (stage_) leaveStage();
}

Node& Node::attach(std::unique_ptr<Node> child) {
    assert(child && !child->parent_ && "attach takes a node that has no parent");
    Node& ref = *child;
    ref.parent_ = this;
    children_.push_back(std::move(child));
    if (stage_ && ref.stage_ != stage_) ref.joinStage(stage_);
    return ref;
}

Node& Node::addChild(std::string name) {
    return attach(std::make_unique<Node>(std::move(name)));
}

std::unique_ptr<Node> Node::detach() {
    if (!parent_) return nullptr;
    const bool walking = stage_ && stage_->walking();
    assert(!walking &&
           "detach() inside a hook or routine could free what is running; "
           "destroy() the node instead");
    // Where asserts are compiled out, this is what refuses the call.
    if (walking) return nullptr;
    return parent_->removeChild(this);
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Moved out first, so that erasing the empty slot does not free the node.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    if (owned->stage_) owned->leaveStage();
    return owned;
}

Node* Node::find(std::string_view name) {
    for (const auto& child : children_) {
        // Skips the subtree of a destroyed node too; inactive nodes are still found.
        if (!child->alive()) continue;
        if (child->name_ == name) return child.get();
        if (Node* found = child->find(name)) return found;
    }
    return nullptr;
}

std::string Node::path() const {
    std::string step;
    if (parent_) {
        const auto& siblings = parent_->children_;
        const auto same = std::count_if(siblings.begin(), siblings.end(),
                                        [this](const auto& s) { return s->name_ == name_; });
        // Children named a, a, b give #0, #1 and b. The index counts all siblings, destroyed ones
        // not yet freed included.
        if (name_.empty() || same > 1) {
            const auto index = std::find_if(siblings.begin(), siblings.end(),
                                            [this](const auto& s) { return s.get() == this; }) -
                               siblings.begin();
            step = "#" + std::to_string(index);
        } else {
            step = name_;
        }
    }
    if (!parent_ || !parent_->parent_) return step;
    return parent_->path() + "/" + step;
}

Vec2 Node::worldScale() const {
    return parent_ ? parent_->worldScale() * scale : scale;
}

Vec2 Node::worldCenter() const {
    if (!parent_) return position;
    // A root parent at (100, 0) with scale 2 puts a child at (10, 5) on (120, 10); the child's own
    // scale does not move its centre.
    return parent_->worldCenter() + parent_->worldScale() * position;
}

Rect Node::worldRect() const {
    const Vec2 c = worldCenter();
    const Vec2 s = worldScale();
    // A negative scale mirrors, so the half size is taken absolute to keep left below right: width
    // 40 at scale -1.5 gives 30.
    const float hw = std::fabs(size.x * s.x) * 0.5f;
    const float hh = std::fabs(size.y * s.y) * 0.5f;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

bool Node::alive() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->doomed_) return false;
    return true;
}

bool Node::activeInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active || n->doomed_) return false;
    return true;
}

void Node::adopt(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->node_ = this;
    components_.push_back(std::move(component));
    // Registered last, when node() and the component list already hold it.
    if (stage_) stage_->registerComponent(c);
}

void Node::remove(Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&component](const auto& c) { return c.get() == &component; });
    assert(it != components_.end() && "remove() takes a component of this node");
    if (it == components_.end()) return;
    // Off the list, get() no longer finds it; without a stage it is freed when this method
    // returns.
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    if (stage_) {
        Stage* stage = stage_;
        stage->unregisterComponent(owned.get());
        stage->retire(std::move(owned));  // freed after the walks
    }
}

void Node::joinStage(Stage* stage) {
    stage_ = stage;
    for (const auto& c : components_) stage->registerComponent(c.get());
    for (const auto& child : children_) child->joinStage(stage);
}

void Node::leaveStage() {
    for (const auto& child : children_)
        if (child->stage_) child->leaveStage();
    // stage_ is cleared only at the end, as these calls go through it.
    for (const auto& c : components_) stage_->unregisterComponent(c.get());
    if (doomed_) stage_->forgetDoomed(this);
    stage_ = nullptr;
}

void Node::dropRoutines() {
    for (const auto& c : components_) stage_->routines().cancelOwnedBy(c.get());
    for (const auto& child : children_) child->dropRoutines();
}

void Node::destroy() {
    if (doomed_) return;
    doomed_ = true;
    if (stage_) {
        // As with remove(): the routines go at once, not with the node after the walks, so
        // that none of them resumes in the routine pass of this frame.
        dropRoutines();
        stage_->scheduleDestroy(this);
    } else if (parent_) {
        // The returned owner is dropped at once, which deletes this very node, so no member may be
        // touched after the call.
        parent_->removeChild(this);  // not on a stage: nothing walks it, free it now
    }
}

}  // namespace plum
