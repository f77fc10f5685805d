/*
 * Feeds command lines to the option parser and checks either the settings it returns or the error
 * text. A helper turns a list of words into the argc and argv that a main function would receive.
 * A good line yields options; a refused one leaves them empty and puts the reason in the error.
 */
#include "par/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plum::par;

// Parses a command line given as words after the program's name.
ParsedOptions parse(std::vector<std::string> words) {
    // Inserting can move the strings, so the program's name goes in before any pointer to their
    // characters is taken.
    words.insert(words.begin(), "plumparade-par");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // By convention argv ends with a null pointer that argc does not count, so argc is taken from
    // the words.
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(words.size()), argv.data());
}

TEST(Options, SimulationSettings) {
    // Both ways of giving a value are covered, as a separate word and after an equals sign. The
    // seed is 2^32 - 1, the largest accepted; the refused cases below include 2^32.
    const ParsedOptions p =
        parse({"--simulate", "--players", "50", "--spins=200", "--bet", "1", "--credit", "0",
               "--seed", "4294967295", "--threads", "3", "--json"});
    ASSERT_TRUE(p.options) << p.error;
    const Options& o = *p.options;
    EXPECT_EQ(o.mode, Mode::Simulate);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.simulation.players, 50u);
    EXPECT_EQ(o.simulation.spins, 200);
    EXPECT_EQ(o.simulation.bet, 1);
    EXPECT_EQ(o.simulation.credit, 0);
    EXPECT_EQ(o.simulation.seed, 4294967295u);
    EXPECT_EQ(o.simulation.threads, 3u);
}

TEST(Options, DefaultsOfTheSimulation) {
    const ParsedOptions p = parse({"--simulate"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_FALSE(p.options->json);
    EXPECT_EQ(p.options->simulation.players, 10000u);
    EXPECT_EQ(p.options->simulation.spins, 1000);
    EXPECT_EQ(p.options->simulation.bet, 3);
    EXPECT_EQ(p.options->simulation.credit, 300);
    EXPECT_GE(p.options->simulation.threads, 1u);
    EXPECT_EQ(parse({"--exact", "--json"}).options->mode, Mode::Exact);
    EXPECT_EQ(parse({"--help"}).options->mode, Mode::Help);
}

struct BadCase {
    std::vector<std::string> words;
    std::string message;  // part of the error
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the case when a test
// fails. The quotes keep an empty word visible.
void PrintTo(const BadCase& c, std::ostream* out) {
    for (const std::string& w : c.words) *out << "'" << w << "' ";
}

class BadOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, AreRefusedWithAMessage) {
    const ParsedOptions p = parse(GetParam().words);
    EXPECT_FALSE(p.options);
    EXPECT_NE(p.error.find(GetParam().message), std::string::npos) << p.error;
}

// The cases cover the choice of mode, values just outside a range, trailing characters, an empty
// or missing value, and a number too large for 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(
        BadCase{{}, "exactly one of --exact and --simulate"},
        BadCase{{"--exact", "--simulate"}, "exactly one"}, BadCase{{"--json"}, "exactly one"},
        BadCase{{"--simulate", "--bet", "4"}, "--bet: expected a whole number from 1 to 3"},
        BadCase{{"--simulate", "--bet", "0"}, "--bet"},
        BadCase{{"--simulate", "--players", "0"}, "--players"},
        BadCase{{"--simulate", "--players", "-5"}, "got '-5'"},
        BadCase{{"--simulate", "--spins", "10x"}, "got '10x'"},
        BadCase{{"--simulate", "--spins", ""}, "--spins"},
        BadCase{{"--simulate", "--credit", "-1"}, "--credit"},
        BadCase{{"--simulate", "--seed", "4294967296"}, "--seed"},
        BadCase{{"--simulate", "--threads", "0"}, "--threads"},
        BadCase{{"--simulate", "--players", "99999999999999999999"}, "--players"},
        BadCase{{"--simulate", "--players"}, "--players: missing value"},
        BadCase{{"--simulate", "--fast"}, "unknown or ambiguous option '--fast'"},
        BadCase{{"--simulate", "extra"}, "unexpected argument 'extra'"},
        BadCase{{"--exact", "--players", "10"}, "--players applies only to --simulate"}),
    [](const auto& info) {
        // Test names must be unique and made of letters, digits and underscores. The index keeps
        // them apart even when the words map to the same text: {"--simulate", "--bet", "0"} at
        // index 4 becomes case4__simulate__bet0.
        std::string name = "case" + std::to_string(info.index);
        for (const std::string& w : info.param.words)
            for (char c : w) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
