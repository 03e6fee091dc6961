/*
 * Test helper: runs the edid-decode tool on EDID bytes and reads back the
 * fields it reports, so tests compare our blocks and parser with an
 * independent decoder.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace edid_decode_tool {

struct Report {
    bool ran = false;  // the tool could be started
    int exitCode = -1; // 0 when --check found no failure
    std::string text;  // everything it printed
};

inline bool
available() {
    return std::system("command -v edid-decode >/dev/null 2>&1") == 0;
}

inline Report
decode(const std::vector<uint8_t>& bytes) {
    Report report;
    char path[] = "/tmp/edid-decode-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return report;
    }
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (written) {
        const std::string command = std::string("edid-decode --check ") + path + " 2>&1";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t got = 0;
            while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                report.text.append(buffer, got);
            }
            const int status = pclose(pipe);
            report.ran = true;
            report.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    unlink(path);
    return report;
}

/* The first capture of `pattern` in the report, if any. */
inline std::optional<std::string>
field(const Report& report, const std::string& pattern) {
    std::smatch match;
    if (std::regex_search(report.text, match, std::regex(pattern)) && match.size() > 1) {
        return match[1].str();
    }
    return std::nullopt;
}

inline std::optional<std::string>
manufacturer(const Report& r) {
    return field(r, R"(Manufacturer: (\S+))");
}
inline std::optional<std::string>
model(const Report& r) {
    return field(r, R"(Model: (\d+))");
}
inline std::optional<std::string>
serial(const Report& r) {
    return field(r, R"(Serial Number: (\d+))");
}
/* "<width> mm x <height> mm" of the first detailed timing. */
inline std::optional<std::string>
imageSize(const Report& r) {
    return field(r, R"(DTD 1:.*\((\d+ mm x \d+ mm)\))");
}
inline std::optional<std::string>
productName(const Report& r) {
    return field(r, R"(Display Product Name: '([^']*)')");
}

} // namespace edid_decode_tool
