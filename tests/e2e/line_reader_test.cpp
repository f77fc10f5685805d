// Request lines for the automation session, read from a pipe as from stdin.
#include "app/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace plum {
namespace {

using Lines = std::vector<std::string>;

// The texts of the lines of one take; a refused line shows as "<too long>", one of over a
// hundred bytes by its first byte and length.
Lines texts(const std::vector<LineReader::Line>& lines) {
    Lines out;
    for (const auto& line : lines) {
        if (line.tooLong)
            out.push_back("<too long>");
        else if (line.text.size() > 100)
            out.push_back(line.text.substr(0, 1) + " x" + std::to_string(line.text.size()));
        else
            out.push_back(line.text);
    }
    return out;
}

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
    EXPECT_EQ(texts(reader.take()), Lines{});  // nothing there: no wait
    p.write("{\"op\":\"state\"}\n{\"op\":");
    EXPECT_EQ(texts(reader.take()), Lines{"{\"op\":\"state\"}"});
    p.write("\"log\"}\n\n");
    EXPECT_EQ(texts(reader.take()), (Lines{"{\"op\":\"log\"}", ""}));
    EXPECT_FALSE(reader.ended());
    p.end();
    EXPECT_EQ(texts(reader.take()), Lines{});
    EXPECT_TRUE(reader.ended());
}

TEST(LineReader, WaitingReturnsOnceALineIsThereAndKeepsALastLineWithoutNewline) {
    Pipe p;
    LineReader reader(p.fd[0], /*wait=*/true);
    p.write("one\ntwo\nthr");
    EXPECT_EQ(texts(reader.take()), (Lines{"one", "two"}));
    p.write("ee");
    p.end();
    EXPECT_EQ(texts(reader.take()), Lines{"three"});
    EXPECT_TRUE(reader.ended());
}

// Everything a writer sends, taken by a waiting reader until the end; the writer runs on a
// thread of its own, as the pipe holds only some kilobytes.
Lines readAll(const std::string& input, LineReader& reader, Pipe& p) {
    std::thread writer([&] {
        p.write(input);
        p.end();
    });
    Lines lines;
    while (!reader.ended()) {
        for (auto& line : texts(reader.take())) lines.push_back(std::move(line));
    }
    writer.join();
    return lines;
}

// A line over the limit is refused as it arrives, without being kept, and the lines after
// it are read as usual; one exactly at the limit is taken. Also at the end of the input.
TEST(LineReader, RefusesALineOverTheLimitAndGoesOnWithTheNext) {
    const std::string atLimit(LineReader::MAX_LINE_BYTES, 'a');
    const std::string overLimit(LineReader::MAX_LINE_BYTES + 1, 'b');
    Pipe p;
    LineReader reader(p.fd[0], /*wait=*/true);
    const Lines lines = readAll("one\n" + overLimit + "\ntwo\n" + atLimit + "\n" +
                                    std::string(3 * LineReader::MAX_LINE_BYTES, 'c') + "\nthree\n" +
                                    overLimit,
                                reader, p);
    EXPECT_EQ(lines, (Lines{"one", "<too long>", "two", "a x1048576", "<too long>", "three",
                            "<too long>"}));
}

// Reading is linear in the input: each byte is looked at a bounded number of times, however
// long the lines and however the input is cut into reads.
TEST(LineReader, LooksAtEachByteOnce) {
    std::string input;
    for (int i = 0; i < 2000; ++i) input += "{\"op\":\"state\",\"pad\":\"" + std::string(i % 300, 'x') + "\"}\n";
    input += std::string(LineReader::MAX_LINE_BYTES - 10, 'y') + "\n";  // a long one, kept
    input += std::string(8 * LineReader::MAX_LINE_BYTES, 'z') + "\n";  // a refused one
    Pipe p;
    LineReader reader(p.fd[0], /*wait=*/true);
    const Lines lines = readAll(input, reader, p);
    ASSERT_EQ(lines.size(), 2002u);
    EXPECT_EQ(lines[2000], "y x1048566");
    EXPECT_EQ(lines[2001], "<too long>");
    EXPECT_EQ(reader.bytesScanned(), input.size());
}

}  // namespace
}  // namespace plum
