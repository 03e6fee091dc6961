/*
 * Message boxes: the standard-error line, the installed handler, and boxes from
 * several threads at once.
 */
#include "message_box.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The handler's context. The mutex is needed because the handler runs on whichever thread shows
// the box.
struct Recorder {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> boxes;

    static void record(const char* title, const char* text, void* context) {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->boxes.emplace_back(title, text);
    }
};

// Each test installs its own recorder and TearDown removes it, so no later box calls a destroyed
// recorder.
class MessageBox : public ::testing::Test {
protected:
    void SetUp() override { platform::setMessageBoxHandler(&Recorder::record, &recorder); }
    void TearDown() override { platform::setMessageBoxHandler(nullptr, nullptr); }
    Recorder recorder;
};

TEST_F(MessageBox, OneLineOnStandardErrorAndTheUnchangedTextsForTheHandler) {
    struct Case {
        const char* title;
        const char* text;
        const char* line;
        const char* handlerTitle;
        const char* handlerText;
    };
    // Trailing line breaks are dropped and inner ones become spaces only in the log line. Null
    // title and text become empty strings, which gives ": \n".
    const Case cases[] = {
        {"GraphicsClass::Initialize", "Both emDisplay and dmDisplay pointers are NULL.",
         "GraphicsClass::Initialize: Both emDisplay and dmDisplay pointers are NULL.\n",
         "GraphicsClass::Initialize", "Both emDisplay and dmDisplay pointers are NULL."},
        // A box's text may span lines; the log line may not.
        {"Error", "first\nsecond\n", "Error: first second\n", "Error", "first\nsecond\n"},
        {nullptr, nullptr, ": \n", "", ""},
    };
    for (const Case& c : cases) {
        // No other thread shows boxes in this test, so the vector is cleared without taking the
        // mutex.
        recorder.boxes.clear();
        ::testing::internal::CaptureStderr();
        platform::showMessageBox(c.title, c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].first, c.handlerTitle);
        EXPECT_EQ(recorder.boxes[0].second, c.handlerText);
    }

    // Without a handler the line is still written.
    platform::setMessageBoxHandler(nullptr, nullptr);
    recorder.boxes.clear();
    ::testing::internal::CaptureStderr();
    platform::showMessageBox("Error", "Graphic error.");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Graphic error.\n");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(MessageBox, BoxesFromSeveralThreadsKeepTheirLinesWhole) {
    constexpr int kThreads = 4;
    constexpr int kBoxes = 50;
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // t is a single digit, so each text is "thread N" followed by 200 'x'.
            const std::string text = "thread " + std::to_string(t) + std::string(200, 'x');
            for (int i = 0; i < kBoxes; ++i)
                platform::showMessageBox("T", text.c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::istringstream lines(::testing::internal::GetCapturedStderr());

    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.rfind("T: thread ", 0), 0u) << line;
        // Each whole line is 11 + 200 = 211 characters. A line that mixed text from two threads
        // would fail the length or prefix check.
        EXPECT_EQ(line.size(), std::string("T: thread 0").size() + 200) << line;
    }
    // 4 threads times 50 boxes gives 200 lines and 200 recorded boxes.
    EXPECT_EQ(count, kThreads * kBoxes);
    EXPECT_EQ(recorder.boxes.size(), static_cast<size_t>(kThreads * kBoxes));
}

} // namespace
