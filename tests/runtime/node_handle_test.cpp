#include "runtime/node_handle.h"

#include <gtest/gtest.h>

#include "support/test_stage.h"

namespace plum {
namespace {

TEST(NodeHandle, ReadsNullFromDestroyThroughTheFreeingAndAfter) {
    test::TestStage t;
    Node& popup = t.stage->root().addChild("popup");
    Node& close = popup.addChild("close");
    const NodeHandle handle(close);
    const NodeHandle copy = handle;
    EXPECT_EQ(handle.get(), &close);
    popup.destroy();  // the parent: the whole popup goes
    EXPECT_EQ(handle.get(), nullptr);
    t.run(0.1);  // freed at the end of the frame
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(NodeHandle());
}

TEST(NodeHandle, FollowsANodeOffTheStageUntilItIsFreed) {
    test::TestStage t;
    Node& holder = t.stage->root().addChild("holder");
    Node& node = holder.addChild("dialog");
    const NodeHandle first(node);
    const NodeHandle second(node);  // shares the node's marker
    std::unique_ptr<Node> owned = node.detach();
    EXPECT_EQ(first.get(), owned.get());
    holder.attach(std::move(owned));
    t.run(0.1);
    EXPECT_EQ(second.get(), &node);
    holder.children().back()->detach().reset();  // freed outright, no destroy()
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
}

}  // namespace
}  // namespace plum
