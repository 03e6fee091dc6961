// ExecLog: messages append until the text would reach 512 characters, then replace.
#include "sonivale/exec_log.h"

#include <gtest/gtest.h>

#include <string>

namespace sonivale {
namespace {

// Each of the three rounds resets the log to the same 500-character text with SetMessage, so only
// the length of the added text decides between appending and replacing. The switch happens between
// 11 added characters (511 in all, kept together) and 12 (512 in all, the new text alone).
TEST(ExecLogTest, AppendsUntilFullThenReplaces) {
    ExecLog log;
    log.AddMessage("one");
    log.AddMessage(" two");
    EXPECT_STREQ(log.GetMessage(), "one two");

    const std::string big(500, 'x');
    log.SetMessage(big.c_str());
    log.AddMessage(std::string(11, 'y').c_str()); // 511 characters still fit
    EXPECT_EQ(std::string(log.GetMessage()), big + std::string(11, 'y'));

    log.SetMessage(big.c_str());
    const std::string twenty(20, 'z');
    log.AddMessage(twenty.c_str()); // 520 would not: the new text replaces the old
    EXPECT_EQ(std::string(log.GetMessage()), twenty);

    log.SetMessage(big.c_str());
    log.AddMessage(std::string(12, 'w').c_str()); // exactly 512 replaces too
    EXPECT_EQ(std::string(log.GetMessage()), std::string(12, 'w'));

    log.ClearMessage();
    EXPECT_STREQ(log.GetMessage(), "");
}

// A 2000-character SetMessage is cut to kCapacity - 1 characters, and so is a 1000-character
// AddMessage made while the log is full. The new text replaces the old one before the cut, so only
// b's remain. A null pointer changes nothing when added and gives an empty message when set.
TEST(ExecLogTest, CutsOverlongTextsAndIgnoresNull) {
    ExecLog log;
    log.SetMessage(std::string(2000, 'a').c_str());
    EXPECT_EQ(std::string(log.GetMessage()), std::string(ExecLog::kCapacity - 1, 'a'));
    log.AddMessage(nullptr);
    EXPECT_EQ(std::string(log.GetMessage()).size(), ExecLog::kCapacity - 1);
    log.AddMessage(std::string(1000, 'b').c_str());
    EXPECT_EQ(std::string(log.GetMessage()), std::string(ExecLog::kCapacity - 1, 'b'));
    log.SetMessage(nullptr);
    EXPECT_STREQ(log.GetMessage(), "");
}

} // namespace
} // namespace sonivale
