/* Transactions and unsolicited lines: reply matching, payload parsing and the callbacks. */
#include "log.h"
#include "orvix_testing/log_capture.h"
#include "transaction.h"
#include "unsolicited_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using Transaction::StatusBadReply;
using Transaction::StatusOk;

// The link's log lines written while action runs, each ended by a line feed as on standard error.
std::string
captured(const std::function<void()>& action) {
    // The capture lasts only for this call, so the text holds just what action logged; log.lines()
    // yields lines without their terminators, which the loop puts back.
    orvix_testing::LogCapture log(tethra::log());
    action();
    std::string text;
    for (const std::string& line : log.lines())
        text += line + "\n";
    return text;
}

TEST(Transactions, ImuCommandIsCompactJsonWithSortedKeys) {
    // The arguments run enabled, reset, mag_enabled while the keys come out alphabetically: (true,
    // false, true) gives enabled true, mag_enabled true, reset false.
    EXPECT_EQ(Transaction::ImuTransaction::CommandText(true, false, true),
              "IMU {\"enabled\":true,\"mag_enabled\":true,\"reset\":false}\n");
    EXPECT_EQ(Transaction::ImuTransaction::CommandText(false, true, false),
              "IMU {\"enabled\":false,\"mag_enabled\":false,\"reset\":true}\n");
}

TEST(Transactions, ReplyNameMatchesTheCommandIgnoringCase) {
    // A lowercase command still owns the uppercase reply, so the name comparison folds case.
    const std::string lower = "ident\n";
    Transaction::TextTransaction text(lower, std::chrono::milliseconds(100));
    EXPECT_TRUE(text.ConsumeReply("[+IDENT] OK {}\r\n"));
    EXPECT_EQ(text.status, StatusOk);
    // A text transaction's response is the whole line, name and terminator included.
    EXPECT_EQ(text.response, "[+IDENT] OK {}\r\n");

    // The command's name ends at the space before its payload, so LCD_RESOLUTION is what the reply
    // must carry.
    const std::string resolution = "LCD_RESOLUTION {\"resolution\":2}\n";
    Transaction::TextTransaction prefix(resolution, std::chrono::milliseconds(100));
    EXPECT_TRUE(prefix.ConsumeReply("[+LCD_RESOLUTION] OK\r\n"));
}

TEST(Transactions, AReplyWithAnotherNameIsReportedAndIgnored) {
    Tethra::Ident ident;
    Transaction::IdentTransaction transaction(ident);
    bool consumed = true;
    const std::string err = captured([&] { consumed = transaction.ConsumeReply("[+IPD] OK {}\n"); });
    EXPECT_FALSE(consumed);
    // msgNameLen is the reply name's length, 3 for IPD; the reply line and the command each keep
    // their own line feed inside the message.
    EXPECT_EQ(err, "resp: [+IPD] OK {}\n, cmd_ref: IDENT\n, msgNameLen: 3\n");
    // The command must be at least as long as the reply's name.
    const std::string shortCommand = "ID";
    // ID has 2 characters against IDENT's 5, so the reply is rejected before any comparison of
    // names.
    Transaction::TextTransaction text(shortCommand, std::chrono::milliseconds(100));
    captured([&] { consumed = text.ConsumeReply("[+IDENT] OK\n"); });
    EXPECT_FALSE(consumed);
}

// Only a reply whose whole name equals the command's name (ignoring case) ends the transaction: a
// shorter name that happens to begin the command, or no name at all, is someone else's line.
TEST(Transactions, AReplyNamedByAPrefixOfTheCommandIsNotItsReply) {
    struct Case {
        const char* command;
        const char* reply;
        bool consumed;
    } cases[] = {
        {"IDENT\n", "[+I] OK {\"sn\":\"FORGED\"}\n", false},
        {"IDENT\n", "[+IDEN] OK {\"sn\":\"FORGED\"}\n", false},
        {"IDENT\n", "[+] OK {\"sn\":\"FORGED\"}\n", false},
        {"IDENT\n", "+ OK no bracket\n", false},
        {"IPD\n", "[+I] OK {\"left_panel\":{\"ipd\":1},\"right_panel\":{\"ipd\":2}}\n", false},
        {"LCD_RESOLUTION {\"resolution\":2}\n", "[+LCD] OK\n", false},
        {"IMU {\"enabled\":true}\n", "[+IMU] OK\n", true},
        {"ident\n", "[+IDENT] OK {}\n", true},
        {"IMU{\"enabled\":true}\n", "[+IMU] OK\n", true},
    };
    for (const auto& c : cases) {
        const std::string command = c.command;
        Transaction::TextTransaction transaction(command, std::chrono::milliseconds(100));
        // Starting from the opposite of the expected result makes the check fail if the lambda
        // never assigns consumed.
        bool consumed = !c.consumed;
        const std::string err = captured([&] { consumed = transaction.ConsumeReply(c.reply); });
        EXPECT_EQ(consumed, c.consumed) << c.command << " / " << c.reply;
        // A rejected reply must leave a diagnostic and an accepted one none.
        EXPECT_EQ(err.empty(), c.consumed) << err;
    }
    // The forged identity of the first case never reaches the caller's record.
    Tethra::Ident ident;
    Transaction::IdentTransaction identify(ident);
    captured([&] { identify.ConsumeReply("[+I] OK {\"sn\":\"FORGED\"}\n"); });
    // The default empty sn stays, proving a rejected reply writes nothing into the record.
    EXPECT_EQ(ident.sn, "");
}

TEST(Transactions, AReplyWithoutOkEndsTheTransactionAsBad) {
    const std::string command = "IPD\n";
    Transaction::TextTransaction transaction(command, std::chrono::milliseconds(100));
    // The name matches, so the reply is consumed, but without OK it ends as bad and leaves
    // response empty.
    EXPECT_TRUE(transaction.ConsumeReply("[+IPD] ERROR\r\n"));
    EXPECT_EQ(transaction.status, StatusBadReply);
    EXPECT_EQ(transaction.response, "");
    // Wait would block if ConsumeReply had not signalled completion.
    transaction.Wait(); // completion was signalled
}

TEST(Transactions, IdentKeepsFieldsTheReplyLacks) {
    Tethra::Ident ident;
    ident.left.id = "old";
    ident.left.dpsn = "old-dpsn";
    ident.right.orientation = Tethra::OrientationPortrait;
    // The existing portrait value is overwritten: an orientation present but not recognised
    // becomes unknown rather than keeping the old field.
    Transaction::IdentTransaction transaction(ident);
    ASSERT_TRUE(transaction.ConsumeReply(
        "[+IDENT] OK {\"sn\":\"H1\",\"left_panel\":{\"sn\":77,\"orientation\":\"landscape-flipped\"},"
        "\"right_panel\":{\"id\":\"R\",\"orientation\":\"Portrait\"}}\r\n"));
    EXPECT_EQ(transaction.status, StatusOk);
    EXPECT_EQ(ident.sn, "H1");
    EXPECT_EQ(ident.left.id, "old");
    EXPECT_EQ(ident.left.dpsn, "old-dpsn");
    EXPECT_EQ(ident.left.sn, 77);
    EXPECT_EQ(ident.left.orientation, Tethra::OrientationLandscapeFlipped);
    EXPECT_EQ(ident.right.id, "R");
    EXPECT_EQ(ident.right.orientation, Tethra::OrientationUnknown); // the comparison is case-sensitive
}

TEST(Transactions, BadIdentPayloadsEndAsBadReplyWithADiagnostic) {
    const char* replies[] = {
        "[+IDENT] OK {\"left_panel\":{}}\n",                          // no "sn"
        "[+IDENT] OK {\"sn\":5}\n",                                   // "sn" not a string
        "[+IDENT] OK {\"sn\":\"H\",\"left_panel\":{\"sn\":\"7\"}}\n", // panel sn not a number
        "[+IDENT] OK {\"sn\":\"H\",\"right_panel\":{\"sn\":1e30}}\n", // a number no int holds
        "[+IDENT] OK {\"sn\":\n",                                     // malformed
        "[+IDENT] OK\n",                                              // no payload
    };
    for (const char* reply : replies) {
        Tethra::Ident ident;
        Transaction::IdentTransaction transaction(ident);
        // Each reply is still consumed, ending the transaction, even though its payload is
        // rejected.
        const std::string err = captured([&] { EXPECT_TRUE(transaction.ConsumeReply(reply)); });
        EXPECT_EQ(transaction.status, StatusBadReply) << reply;
        // The diagnostic opens with the fixed source-location prefix the ident parser logs with.
        EXPECT_EQ(err.rfind("Transactions.cpp 170: ", 0), 0u) << err;
    }
}

TEST(Transactions, IpdFocusIsOptionalButMustBeCompleteWhenPresent) {
    struct Case {
        const char* payload;
        bool ok;
        Tethra::Ipd expected;
    } cases[] = {
        {"{\"left_panel\":{\"ipd\":10},\"right_panel\":{\"ipd\":20}}", true, {10, 20, -1}},
        {"{\"left_panel\":{\"ipd\":10},\"right_panel\":{\"ipd\":20},\"focus\":{\"ipd\":3}}",
         true,
         {10, 20, 3}},
        {"{\"left_panel\":{\"ipd\":10},\"right_panel\":{\"ipd\":20},\"focus\":{}}", false, {10, 20, -1}},
        {"{\"left_panel\":{\"ipd\":10}}", false, {10, 0, -1}},
        {"{\"left_panel\":{\"ipd\":\"10\"},\"right_panel\":{\"ipd\":20}}", false, {0, 0, -1}},
    };
    // Fields are written in order and parsing stops at the first fault, so a failed payload can
    // leave earlier values: an empty focus keeps left 10 and right 20, a missing right_panel keeps
    // left 10 with right 0, and a string ipd writes nothing, leaving the defaults 0, 0 and -1.
    for (const auto& c : cases) {
        Tethra::Ipd ipd;
        Transaction::IpdTransaction transaction(ipd);
        const std::string err =
            captured([&] { transaction.ConsumeReply(std::string("[+IPD] OK ") + c.payload + "\r\n"); });
        EXPECT_EQ(transaction.status == StatusOk, c.ok) << c.payload;
        EXPECT_EQ(ipd.left, c.expected.left) << c.payload;
        EXPECT_EQ(ipd.right, c.expected.right) << c.payload;
        EXPECT_EQ(ipd.focus, c.expected.focus) << c.payload;
        EXPECT_EQ(err.empty(), c.ok) << err;
        if (!c.ok) {
            EXPECT_EQ(err.rfind("Transactions.cpp 205: ", 0), 0u) << err;
        }
    }
}

// Records what the unsolicited-line handler calls.
struct Recorder {
    // Shared by every test below; each clears it before use.
    static inline std::vector<std::string> calls;
    static void imu(int id,
                    unsigned t,
                    std::chrono::steady_clock::time_point,
                    unsigned seq,
                    double w,
                    double x,
                    double y,
                    double z) {
        char text[200];
        // %g prints 1.0 as 1, so the expected strings carry whole numbers.
        std::snprintf(text, sizeof text, "imu %d t%u seq%u %g %g %g %g", id, t, seq, w, x, y, z);
        calls.push_back(text);
    }
    static void ipd(int id, int left, int right, int focus) {
        calls.push_back("ipd " + std::to_string(id) + " " + std::to_string(left) + " " +
                        std::to_string(right) + " " + std::to_string(focus));
    }
    static void message(int id, const std::string& line) {
        calls.push_back("msg " + std::to_string(id) + " " + line);
    }
    static void text(int id, const char* line) { calls.push_back("txt " + std::to_string(id) + " " + line); }
};

TEST(Unsolicited, ImuComponentsAreBitImagesInAnyBase) {
    // The callback fields run message, text, imu, ipd; only imu is set here.
    const tethra::UnsolicitedCallbacks callbacks{nullptr, nullptr, Recorder::imu, nullptr};
    Recorder::calls.clear();
    // 4607182418800017408 is the bit pattern of 1.0: decimal, hexadecimal and octal; invalid text is 0.
    tethra::HandleUnsolicited(
        3,
        "[IMU] {\"data\":{\"w\":\"4607182418800017408\",\"x\":\"0x3FF0000000000000\","
        "\"y\":\"0377600000000000000000\",\"z\":\"zero\",\"seq\":9,\"t\":4294967295}}\r\n",
        callbacks);
    // Absent seq and t come through as 0.
    tethra::HandleUnsolicited(3, "[IMU] {\"data\":{\"w\":\"0\",\"x\":\"0\",\"y\":\"0\",\"z\":\"0\"}}\n",
                              callbacks);
    ASSERT_EQ(Recorder::calls.size(), 2u);
    // The maximum unsigned t survives unchanged, and the invalid z text gives 0.
    EXPECT_EQ(Recorder::calls[0], "imu 3 t4294967295 seq9 1 1 1 0");
    EXPECT_EQ(Recorder::calls[1], "imu 3 t0 seq0 0 0 0 0");
}

TEST(Unsolicited, BadSamplesAndChangesAreDroppedWithADiagnostic) {
    const tethra::UnsolicitedCallbacks callbacks{Recorder::message, nullptr, Recorder::imu, Recorder::ipd};
    Recorder::calls.clear();
    std::string err = captured([&] {
        // The three lines are missing x, y and z, have a numeric w, and are malformed JSON; each
        // is dropped with one diagnostic line, which the count of line feeds checks.
        tethra::HandleUnsolicited(1, "[IMU] {\"data\":{\"w\":\"0\"}}\n", callbacks);
        tethra::HandleUnsolicited(1, "[IMU] {\"data\":{\"w\":1,\"x\":\"0\",\"y\":\"0\",\"z\":\"0\"}}\n",
                                  callbacks);
        tethra::HandleUnsolicited(1, "[IMU] {\"data\"\n", callbacks);
    });
    EXPECT_TRUE(Recorder::calls.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3);
    EXPECT_EQ(err.rfind("Transactions.cpp 248: ", 0), 0u) << err;
    // An IPD change lacking its ipd value is dropped without calling ipd.
    err = captured([&] { tethra::HandleUnsolicited(1, "[IPD] {\"left_panel\":{}}\n", callbacks); });
    EXPECT_TRUE(Recorder::calls.empty());
    EXPECT_EQ(err.rfind("Transactions.cpp 262: ", 0), 0u) << err;
}

TEST(Unsolicited, LinesWithoutTheirTypedCallbackGoToTheMessageCallbacks) {
    Recorder::calls.clear();
    const tethra::UnsolicitedCallbacks onlyMessages{Recorder::message, Recorder::text, nullptr,
                                                    Recorder::ipd};
    // With no imu callback the IMU line goes to the message callback and then the text callback,
    // each getting the whole line with its terminator; IPD has its callback so it reaches only
    // that one.
    tethra::HandleUnsolicited(2, "[IMU] {\"data\":{}}\r\n", onlyMessages);
    tethra::HandleUnsolicited(2, "[IPD] {\"left_panel\":{\"ipd\":1},\"right_panel\":{\"ipd\":2}}\n",
                              onlyMessages);
    tethra::HandleUnsolicited(2, "[BUTTON] 1\n", onlyMessages);
    const std::vector<std::string> expected = {
        "msg 2 [IMU] {\"data\":{}}\r\n",
        "txt 2 [IMU] {\"data\":{}}\r\n",
        "ipd 2 1 2 -1",
        "msg 2 [BUTTON] 1\n",
        "txt 2 [BUTTON] 1\n",
    };
    EXPECT_EQ(Recorder::calls, expected);
}

} // namespace

namespace {

// Hostile input: mutated copies of every kind of line must end in a callback, a diagnostic or a bad
// status, never in a crash or undefined behaviour (this runs under the sanitizers too).
TEST(Unsolicited, MutatedLinesAreHandledSafely) {
    const std::string seeds[] = {
        "[IMU] "
        "{\"data\":{\"w\":\"4607182418800017408\",\"x\":\"0\",\"y\":\"0\",\"z\":\"0\",\"seq\":1,\"t\":2}}"
        "\r\n",
        "[IPD] {\"left_panel\":{\"ipd\":1},\"right_panel\":{\"ipd\":2},\"focus\":{\"ipd\":3}}\r\n",
        "[+IDENT] OK "
        "{\"sn\":\"H\",\"left_panel\":{\"sn\":1,\"orientation\":\"portrait\"},\"right_panel\":{}}\r\n",
    };
    // sizeof bytes - 1 leaves out the terminating NUL, so only the listed characters are used.
    const char bytes[] = "{}[]\":,0123456789.eE-+xOK \r\n\\u";
    const tethra::UnsolicitedCallbacks callbacks{Recorder::message, Recorder::text, Recorder::imu,
                                                 Recorder::ipd};
    std::mt19937 random(7);
    orvix_testing::LogCapture log(tethra::log());
    for (int i = 0; i < 20000; ++i) {
        std::string line = seeds[random() % 3];
        // Each line gets 1 to 4 edits, each a replacement, a deletion of 1 to 8 bytes or an
        // insertion.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The line is never empty here, because an emptied line is refilled after each edit.
            const size_t at = random() % line.size();
            switch (random() % 3) {
            case 0:
                line[at] = bytes[random() % (sizeof bytes - 1)];
                break;
            case 1:
                // erase clamps the count at the string's end, so a deletion near the end only
                // shortens the line.
                line.erase(at, 1 + random() % 8);
                break;
            default:
                line.insert(at, 1, bytes[random() % (sizeof bytes - 1)]);
            }
            // Filled rather than copied from a literal: GCC 12 at -O3 misreads the copy into a
            // string it has just erased as an overlapping memcpy (-Werror=restrict).
            if (line.empty())
                line.assign(1, '\n');
        }
        Recorder::calls.clear();
        // Each mutation passes through all three entry points and the results go unchecked; the
        // capture keeps the many diagnostics out of the test output.
        tethra::HandleUnsolicited(1, line, callbacks);
        Tethra::Ident ident;
        Transaction::IdentTransaction identRequest(ident);
        identRequest.ConsumeReply(line);
        Tethra::Ipd ipd;
        Transaction::IpdTransaction ipdRequest(ipd);
        ipdRequest.ConsumeReply(line);
    }
}

} // namespace
