#include "Diagnostics.h"

#include <cstdio>
#include <string>

namespace tethra {

void
writeErrorLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void
writeDiagnostic(std::string_view sourceFile, int line, std::string_view text) {
    std::string out(sourceFile);
    out += ' ';
    out += std::to_string(line);
    out += ": ";
    out += text;
    writeErrorLine(out);
}

} // namespace tethra
