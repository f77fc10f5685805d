#pragma once
// A weak handle to a node: it reads null once the node is destroyed (from the moment
// destroy() is called, not only when the node is freed), so screens built per opening and
// destroyed on close can be held without a pointer that dangles.
#include <memory>

#include "runtime/node.h"

namespace plum {

class NodeHandle {
public:
    NodeHandle() = default;
    // Watches `node`; a small marker component on it says when it is freed.
    explicit NodeHandle(Node& node);

    // The node while it lives and is not destroyed; null otherwise.
    Node* get() const;
    Node* operator->() const { return get(); }
    // The node's component of type C while the node lives; null otherwise.
    template <class C>
    C* component() const {
        Node* node = get();
        return node ? node->get<C>() : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = NodeHandle(); }

private:
    Node* node_ = nullptr;
    std::weak_ptr<const bool> lifetime_;  // expires with the node's marker component
};

}  // namespace plum
