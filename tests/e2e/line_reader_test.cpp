// Request lines for the automation session, read from a pipe as from stdin.
#include "app/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace plum {
namespace {

using Lines = std::vector<std::string>;

struct Pipe {
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        close(fd[0]);
        if (fd[1] >= 0) close(fd[1]);
    }
    // Keep the text short: the test reads on this same thread, so a write that filled the pipe
    // would block forever.
    void write(const std::string& text) {
        EXPECT_EQ(::write(fd[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void end() {
        close(fd[1]);
        // Marks the write end as closed, so the destructor does not close the same descriptor
        // twice.
        fd[1] = -1;
    }
    int fd[2] = {-1, -1};
};

TEST(LineReader, WithoutWaitingTakesOnlyWholeLinesThatAreThere) {
    Pipe p;
    LineReader reader(p.fd[0], /*wait=*/false);
    EXPECT_EQ(reader.take(), Lines{});  // nothing there: no wait
    p.write("{\"op\":\"state\"}\n{\"op\":");
    EXPECT_EQ(reader.take(), Lines{"{\"op\":\"state\"}"});
    // Completes the held {"op": into one line; the second newline alone yields an empty line,
    // which is kept.
    p.write("\"log\"}\n\n");
    EXPECT_EQ(reader.take(), (Lines{"{\"op\":\"log\"}", ""}));
    EXPECT_FALSE(reader.ended());
    p.end();
    EXPECT_EQ(reader.take(), Lines{});
    EXPECT_TRUE(reader.ended());
}

TEST(LineReader, WaitingReturnsOnceALineIsThereAndKeepsALastLineWithoutNewline) {
    Pipe p;
    LineReader reader(p.fd[0], /*wait=*/true);
    p.write("one\ntwo\nthr");
    EXPECT_EQ(reader.take(), (Lines{"one", "two"}));
    p.write("ee");
    // Must precede the take: "thr" plus "ee" has no newline, so only the end of input makes it a
    // line.
    p.end();
    EXPECT_EQ(reader.take(), Lines{"three"});
    EXPECT_TRUE(reader.ended());
}

}  // namespace
}  // namespace plum
