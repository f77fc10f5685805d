#pragma once
// The object tree: named nodes with a local layout (centre offset from the parent's centre,
// size and scale, in design units with y up), an active flag, children and components.
//
// Sections: Component (hooks of everything attached to a node) · Node (tree, layout,
// components, lifetime).
//
// Lifecycle of a component, in the order its hooks run:
//   1. onCreate    at once, when the component first belongs to a stage (added to a node
//                  on a stage, or its node attached to one); nothing else has run yet.
//   2. onStart     at the start of the next frame, before any fixed step or frame hook;
//                  components created by a start hook start in the same pass, after it.
//   3. per frame   onFixedStep as often as game time calls for, then onFrame; both only
//                  while the node is active in the tree. Then the routines whose wait is over.
//   4. onPause     when the application goes to the background (true) or returns (false);
//                  like the frame hooks, only while the node is active in the tree. A node
//                  inactive when the application leaves and active again when it returns
//                  gets only the return; one hidden in between gets only the leaving.
//   5. removal     the node is destroyed (with its subtree) or the component is removed:
//                  from then on no hook runs and its routines are dropped at once (none
//                  resumes in that frame's routine pass, whichever way it went); the memory
//                  is freed after the frame's walks, then the destructor runs.
//
// Changing the tree from inside a hook, a routine or a button handler never frees anything
// in use: a destroyed node or a removed component drops out of every walk, lookup, hit test
// and drawing at once and is freed by its stage at the end of the frame, after the walks.
// Nodes and components added during a walk join at once but get their start hook in the
// next start pass. detach() hands a node to the caller and so cannot wait: it is refused
// during a walk (use destroy()).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace plum {

class Node;
class Stage;
class Routine;

// Something attached to a node and driven by the stage's hooks.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node& node() const { return *node_; }
    Stage* stage() const { return stage_; }

    // Creation hook: once, when the component first belongs to a stage.
    virtual void onCreate() {}
    // Start hook: once, at the start of the first frame after creation.
    virtual void onStart() {}
    // Frame hook with the frame's time step in seconds of game time.
    virtual void onFrame(float /*dt*/) {}
    // Fixed-step hook with the fixed step in seconds of game time.
    virtual void onFixedStep(float /*dt*/) {}
    // Pause hook: true when the application goes to the background, false when it returns.
    virtual void onPause(bool /*paused*/) {}

    // Runs a routine owned by this component: it runs at once up to its first wait, then
    // resumes between frames; it is dropped when the component goes.
    void startRoutine(Routine routine);

    bool started() const { return started_; }

private:
    friend class Node;
    friend class Stage;
    Node* node_ = nullptr;
    Stage* stage_ = nullptr;
    bool started_ = false;
};

class Node {
public:
    explicit Node(std::string name = {});
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    // --- Identity and tree ---
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Node* parent() const { return parent_; }
    Stage* stage() const { return stage_; }

    // Children in drawing order, including ones destroyed this frame (check alive()).
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Makes `child` the last child of this node, keeping its local layout values.
    Node& attach(std::unique_ptr<Node> child);
    // Creates a new empty child at the end.
    Node& addChild(std::string name = {});
    // Takes this node out of its parent; the caller owns it afterwards. Not from inside a
    // hook or routine of the node's stage (the caller could free what is running): there it
    // asserts, and leaves the node where it is.
    std::unique_ptr<Node> detach();

    // First live descendant with this name, depth first in drawing order.
    Node* find(std::string_view name);
    // Path from the stage root's children, names joined by "/" ("#i" for unnamed or
    // ambiguous names), as the automation protocol shows it.
    std::string path() const;

    // --- Layout: design units, y up, relative to the parent's centre ---
    Vec2 position;
    Vec2 size;
    Vec2 scale{1, 1};
    bool active = true;

    Vec2 worldCenter() const;
    Vec2 worldScale() const;
    Rect worldRect() const;

    // Active itself and all its ancestors, and not destroyed.
    bool activeInTree() const;
    bool alive() const;

    // --- Components ---
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        adopt(std::move(owned));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Takes a component off this node: no hook of it runs from now on and its routines are
    // dropped; on a stage it is freed after the frame's walks, so a component may remove
    // itself from its own hook and go on touching its members until it returns.
    void remove(Component& component);

    // --- Lifetime ---
    // Removes the node and its subtree: hidden at once, freed after the current walk.
    void destroy();

private:
    friend class Stage;
    void adopt(std::unique_ptr<Component> component);
    void joinStage(Stage* stage);
    void leaveStage();
    // Drops the routines of every component of the subtree.
    void dropRoutines();
    std::unique_ptr<Node> removeChild(Node* child);

    std::string name_;
    Node* parent_ = nullptr;
    Stage* stage_ = nullptr;
    bool doomed_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace plum
