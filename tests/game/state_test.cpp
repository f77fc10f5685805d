// What automation shows: "state" collected from the sections the parts describe, and the
// "tree" entries of images and labels whose drawing is switched off apart from their node.
#include <gtest/gtest.h>

#include "app/automation.h"
#include "reels/reel.h"
#include "runtime/state_sections.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

using json = nlohmann::json;

TEST(StateSections, EachSectionUnderItsKeyReplacedByKeyAndLeftOutWhenNull) {
    StateSections sections;
    int shown = 1;
    sections.add("a", [&] { return json(shown); });
    sections.add("empty", [] { return json(nullptr); });
    sections.add("b", [] { return json::array({1, 2}); });
    EXPECT_EQ(sections.describe(), (json{{"a", 1}, {"b", {1, 2}}}));
    shown = 2;  // described when asked, not when added
    sections.add("b", [] { return json("again"); });
    EXPECT_EQ(sections.describe(), (json{{"a", 2}, {"b", "again"}}));
}

TEST(StateSections, TheGameShowsItsRecordReelsCreditsAndEffects) {
    test::GameFixture f;
    const json state = f.game().stateSections.describe();
    EXPECT_EQ(state["game"], json::parse(f.game().stateJson()));
    ASSERT_EQ(state["reels"].size(), 3u);
    EXPECT_EQ(state["reels"][0]["items"].size(), f.game().reelAt(0)->items.size());
    EXPECT_EQ(state["credits"]["_number"], f.game().credit);
    EXPECT_EQ(state["effects"]["covers"].size(), 3u);
    EXPECT_TRUE(state["effects"]["covers"][0].contains("isRunningEffect"));
    EXPECT_TRUE(state["effects"]["blink"].contains("isBlinking"));
}

TEST(Tree, ImagesAndLabelsShowEnabledBesideActive) {
    Node root("root");
    Node& image = root.addChild("image");
    image.add<Image>().enabled = false;
    Node& label = root.addChild("label");
    label.add<Label>();
    root.addChild("plain");
    const json tree = describeNode(root);
    EXPECT_EQ(tree["children"][0]["enabled"], false);
    EXPECT_EQ(tree["children"][0]["active"], true);
    EXPECT_EQ(tree["children"][1]["enabled"], true);
    EXPECT_FALSE(tree["children"][2].contains("enabled"));
}

}  // namespace
}  // namespace plum
