/*
 * Classifies whole protocol lines and assembles received bytes into lines of bounded length.
 * classifyLine is a hand-written matcher for one line ending in LF. LineAssembler::take consumes
 * bytes only up to the first LF, so the caller checks complete() after each call and classifies
 * the line before clearing it.
 */
#include "line_framing.h"

#include "diagnostics.h"

#include <cstring>
#include <string>

namespace tethra {

LineKind
classifyLine(std::string_view line) {
    // Only the first and last bytes are checked here; the rest of the shape is checked below.
    if (line.size() < 4 || line[0] != '[' || line.back() != '\n')
        return LineKind::None;
    size_t pos = 1;
    const bool reply = line[pos] == '+';
    if (reply)
        ++pos;
    const size_t nameStart = pos;
    while (pos < line.size() && ((line[pos] >= 'A' && line[pos] <= 'Z') || line[pos] == '_'))
        ++pos;
    // An empty name, a name that runs to the end, or a stop on any byte but ']' (a lowercase
    // letter, say) fails.
    if (pos == nameStart || pos >= line.size() || line[pos] != ']')
        return LineKind::None;
    ++pos;
    // At least one byte that is neither CR nor LF ...
    const size_t bodyStart = pos;
    while (pos < line.size() && line[pos] != '\r' && line[pos] != '\n')
        ++pos;
    if (pos == bodyStart)
        return LineKind::None;
    // ... then only CRs up to the final LF.
    while (pos < line.size() && line[pos] == '\r')
        ++pos;
    // The CR run must end on the final LF: "[A]x\r\n" passes, while "[A]x\n\n" stops at index 4,
    // which is not 5, and fails.
    if (pos != line.size() - 1)
        return LineKind::None;
    return reply ? LineKind::Reply : LineKind::Unsolicited;
}

size_t
LineAssembler::take(std::string_view data) {
    const void* feed = std::memchr(data.data(), '\n', data.size());
    // The count includes the LF when there is one: "ab\ncd" gives 3. Otherwise it is all of data.
    const size_t count =
        feed ? static_cast<size_t>(static_cast<const char*>(feed) - data.data()) + 1 : data.size();
    if (discarding_) {
        if (feed)
            discarding_ = false;
        // Bytes of an oversized line are consumed but not kept; its LF ends discarding, so the
        // next take starts a fresh line.
        return count;
    }
    if (line_.size() + count > limit_) {
        diagnose(Diagnostic::LineTooLong, "line longer than " + std::to_string(limit_) + " bytes dropped");
        line_.clear();
        // When this chunk already holds the LF, the oversized line ends here and nothing more
        // needs dropping.
        discarding_ = !feed;
        return count;
    }
    line_.append(data.data(), count);
    return count;
}

} // namespace tethra
