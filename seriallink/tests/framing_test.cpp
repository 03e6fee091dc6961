/* Line framing: which lines are unsolicited, replies or dropped, and how bytes become lines. */
#include "line_framing.h"
#include "log.h"
#include "orvix_testing/log_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace {

using tethra::classifyLine;
using tethra::LineAssembler;
using tethra::LineKind;

struct FramingCase {
    const char* line;
    LineKind kind;
};

const FramingCase kCases[] = {
    {"[IMU] {}\n", LineKind::Unsolicited},
    {"[IMU]x\n", LineKind::Unsolicited},
    {"[IMU]\r\n", LineKind::None}, // nothing between the bracket and the terminator
    {"[IMU]\n", LineKind::None},
    {"[imu] {}\n", LineKind::None}, // names are capitals only
    {"[+IDENT] OK {}\r\n", LineKind::Reply},
    {"[+IDENT] OK {}\r\r\r\n", LineKind::Reply},
    {"[+ident] OK\r\n", LineKind::None},
    {"[+] OK\n", LineKind::None},
    {"[] x\n", LineKind::None},
    {"[A_B] x\n", LineKind::Unsolicited},
    {"[_] x\n", LineKind::Unsolicited},
    {"[IMU] a\rb\n", LineKind::None}, // CR only right before the terminator
    {"[IMU] ]]\n", LineKind::Unsolicited},
    {"[IMU1] x\n", LineKind::None},
    {" [IMU] x\n", LineKind::None},
    {"[IMU] x", LineKind::None}, // no terminator yet
    {"\n", LineKind::None},
    {"[+IMU]  OK\n", LineKind::Reply},
};

TEST(Framing, ClassifiesLinesAsTheProtocolGrammarDoes) {
    for (const auto& c : kCases)
        EXPECT_EQ(classifyLine(c.line), c.kind) << "line: " << c.line;
}

// The hand-written matcher must agree with the grammar's regular expressions on any input.
TEST(Framing, AgreesWithTheRegularExpressionsOnRandomLines) {
    const std::regex unsolicited("^\\[[_A-Z]+\\].+\\r*\\n", std::regex::ECMAScript);
    const std::regex reply("^\\[\\+[_A-Z]+\\].+\\r*\\n", std::regex::ECMAScript);
    const std::string alphabet = "[]+_AZIMx \r\n";
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string line = random() % 2 ? "[" : "";
        if (random() % 3 == 0)
            line += "+";
        const size_t length = random() % 10;
        for (size_t k = 0; k < length; ++k)
            line += alphabet[random() % alphabet.size()];
        // A line as the device sees it ends at its first line feed.
        const size_t feed = line.find('\n');
        if (feed != std::string::npos)
            line.resize(feed + 1);
        else
            line += '\n';
        LineKind expected = LineKind::None;
        if (std::regex_match(line, unsolicited))
            expected = LineKind::Unsolicited;
        else if (std::regex_match(line, reply))
            expected = LineKind::Reply;
        ASSERT_EQ(classifyLine(line), expected) << "line: " << line;
    }
}

TEST(Framing, BytesAfterALineFeedWaitForTheNextLine) {
    LineAssembler assembler;
    const std::string data = "[A] 1\n[B] 2\n[C";
    size_t used = assembler.take(data);
    EXPECT_EQ(used, 6u);
    EXPECT_TRUE(assembler.complete());
    EXPECT_EQ(assembler.line(), "[A] 1\n");
    assembler.clear();
    used += assembler.take(std::string_view(data).substr(used));
    EXPECT_EQ(assembler.line(), "[B] 2\n");
    assembler.clear();
    used += assembler.take(std::string_view(data).substr(used));
    EXPECT_FALSE(assembler.complete());
    EXPECT_EQ(assembler.line(), "[C");
    assembler.take("] 3\n");
    EXPECT_EQ(assembler.line(), "[C] 3\n");
}

TEST(Framing, AnOversizedLineIsDroppedWholeAndTheNextLineSurvives) {
    LineAssembler assembler(16);
    orvix_testing::LogCapture log(tethra::log());
    assembler.take("[IMU] 0123456789"); // fills the line to its limit
    assembler.take("abcdef");           // too long now: dropped
    EXPECT_FALSE(assembler.complete());
    EXPECT_EQ(assembler.take("tail of it\n[A] x\n"), 11u); // the rest of the long line is skipped
    EXPECT_FALSE(assembler.complete());
    assembler.take("[A] x\n");
    EXPECT_EQ(assembler.line(), "[A] x\n");
    EXPECT_TRUE(log.containsText("line longer than 16 bytes dropped"));
}

} // namespace
