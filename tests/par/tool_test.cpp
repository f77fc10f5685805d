// Runs the built plumparade-par as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
    // -1 when the tool could not be started or did not exit normally, which no expected code
    // equals.
    int exitCode;
    std::string out;  // standard output; with mergeErrors also standard error
};

ToolRun runTool(const std::string& arguments, bool mergeErrors = false) {
    // The path is in single quotes so that the shell keeps one with spaces whole; the arguments
    // are left bare so that it splits them into words.
    const std::string command =
        std::string("'") + PAR_TOOL + "' " + arguments + (mergeErrors ? " 2>&1" : "");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string out;
    char buffer[4096];
    // Reads until the pipe is empty before pclose, so output longer than the buffer arrives whole.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Tool, BadOptionsExitWithCode2AndSayWhy) {
    // In turn: no mode at all, a bet of 9, a seed given to the exact mode, and an unknown option.
    for (const char* bad : {"", "--simulate --bet 9", "--exact --seed 3", "--frobnicate"}) {
        // The message is looked for in the merged output because it may go to standard error.
        const ToolRun r = runTool(bad, true);
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.out.find("plumparade-par: "), std::string::npos) << r.out;
    }
    const ToolRun help = runTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--simulate"), std::string::npos);
}

TEST(Tool, ExactJsonHasSixRowsAndPositionChances) {
    const ToolRun r = runTool("--exact --json");
    ASSERT_EQ(r.exitCode, 0);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.at("exact").size(), 6u);
    for (const auto& row : j.at("exact")) {
        double sum = 0;
        for (const auto& [type, chance] : row.at("win_types").items()) sum += chance.get<double>();
        EXPECT_EQ(row.at("win_types").size(), 10u);
        EXPECT_NEAR(sum, 1.0, 1e-12);
        // Win type 100 is the losing spin, so the hit frequency must be the rest of the
        // distribution.
        EXPECT_NEAR(row.at("hit_frequency").get<double>(),
                    1 - row.at("win_types").at("100").get<double>(), 1e-15);
    }
    // The order of the rows is part of the format: the first is for a full-strip chance of 30, the
    // last for a bet of 3.
    EXPECT_EQ(j.at("exact")[0].at("full_strip_chance"), 30);
    EXPECT_EQ(j.at("exact")[5].at("bet"), 3);
    for (const char* a : {"30", "60"}) EXPECT_EQ(j.at("position_chance").at(a).size(), 26u);
    // Stop 0 can come only from the full-strip draw: 30 % of the time, then one stop in 26, so 0.3
    // / 26 = 3 / 260.
    EXPECT_DOUBLE_EQ(j.at("position_chance").at("30")[0].get<double>(), 3.0 / 260);
}

// Everything but the timing is the same at any thread count.
TEST(Tool, SimulationJsonDoesNotDependOnThreads) {
    const std::string args = "--simulate --json --players 500 --spins 300 --seed 9 --threads ";
    nlohmann::json one = nlohmann::json::parse(runTool(args + "1").out).at("simulation");
    nlohmann::json five = nlohmann::json::parse(runTool(args + "5").out).at("simulation");
    // Guards against two empty simulations comparing equal.
    EXPECT_GT(one.at("spins_played").get<long>(), 0);
    EXPECT_EQ(one.at("rtp").at("ci95").size(), 2u);
    // The thread count differs by design and the two timing values by run, so they are removed
    // before the whole objects are compared.
    for (nlohmann::json* j : {&one, &five})
        for (const char* timing : {"threads", "seconds", "spins_per_second"}) j->erase(timing);
    EXPECT_EQ(one, five);
}

// docs/numbers.md shows the tool's exact table; it must be the table the tool prints now.
TEST(Tool, DocumentedNumbersAreCurrent) {
    std::ifstream doc(std::string(PAR_SOURCE_DIR) + "/docs/numbers.md");
    ASSERT_TRUE(doc) << "docs/numbers.md is missing";
    std::stringstream text;
    text << doc.rdbuf();
    const std::string d = text.str();
    const std::string fence = "```text\n";
    const std::size_t begin = d.find(fence);
    ASSERT_NE(begin, std::string::npos);
    // The search for the closing fence starts after the opening one, which itself begins with the
    // same three backticks.
    const std::size_t end = d.find("```", begin + fence.size());
    const std::string shown = d.substr(begin + fence.size(), end - begin - fence.size());
    // An empty block would be found in any output, so a minimum length keeps the last check
    // meaningful.
    EXPECT_GT(shown.size(), 500u) << "the pay figures are missing";
    const ToolRun r = runTool("--exact");
    ASSERT_EQ(r.exitCode, 0);
    // The block need only occur within the output as one unbroken piece, so the document may leave
    // out what comes before or after it.
    EXPECT_NE(r.out.find(shown), std::string::npos) << "rerun the command in docs/numbers.md";
}

}  // namespace
