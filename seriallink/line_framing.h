/*
 * Line framing of the headset protocol. A complete line (ending in its first
 * line feed) is one of:
 *   unsolicited  "[" NAME "]" X+ CR* LF
 *   reply        "[+" NAME "]" X+ CR* LF
 * where NAME is one or more of A-Z and "_", and X is any byte but CR and LF.
 * Anything else is dropped. This is the regular-expression grammar
 * ^\[[_A-Z]+\].+\r*\n and ^\[\+[_A-Z]+\].+\r*\n matched against the whole
 * line, written out by hand because it runs for every IMU sample.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tethra {

enum class LineKind { None, Unsolicited, Reply };

LineKind classifyLine(std::string_view line);

/*
 * Collects received bytes into lines. Bytes are taken up to and including the
 * first line feed only, so what follows a line waits for the next one. A line
 * longer than the limit is dropped whole (with a diagnostic), and the link goes
 * on with the next line.
 */
class LineAssembler {
public:
    static constexpr size_t kDefaultLimit = 64 * 1024;
    explicit LineAssembler(size_t limit = kDefaultLimit) : limit_(limit) {}

    /* Takes bytes from data up to and including the first line feed; returns how many it took.
     * complete() tells whether a whole line is now in line(). */
    size_t take(std::string_view data);
    bool complete() const { return !line_.empty() && line_.back() == '\n'; }
    const std::string& line() const { return line_; }
    void clear() { line_.clear(); }

private:
    std::string line_;
    size_t limit_;
    bool discarding_ = false; // inside an oversized line: drop up to its line feed
};

} // namespace tethra
