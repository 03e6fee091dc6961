// Fuzz target for the link's receive path: the input is cut into reads (sizes taken from its
// first byte), collected into lines by the line assembler, each complete line classified, and
// unsolicited lines dispatched to IMU and IPD callbacks while replies are offered to an IDENT and
// an IPD transaction, as the device's I/O thread does.
#include "line_framing.h"
#include "transaction.h"
#include "unsolicited_lines.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void
onImu(int, unsigned, std::chrono::steady_clock::time_point, unsigned, double, double, double, double) {
}

void
onIpd(int, int, int, int) {
}

void
offerReply(const std::string& line) {
    Tethra::Ident ident;
    Transaction::IdentTransaction identify(ident);
    identify.ConsumeReply(line);
    Tethra::Ipd ipd;
    Transaction::IpdTransaction readIpd(ipd);
    readIpd.ConsumeReply(line);
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t readSize = 1 + data[0] % 64;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // A small line limit, so inputs reach the oversized-line path too.
    tethra::LineAssembler assembler(256);
    const tethra::UnsolicitedCallbacks callbacks{nullptr, nullptr, onImu, onIpd};
    while (!rest.empty()) {
        std::string_view chunk = rest.substr(0, readSize);
        rest.remove_prefix(chunk.size());
        while (!chunk.empty()) {
            chunk.remove_prefix(assembler.take(chunk));
            if (!assembler.complete()) {
                continue;
            }
            const std::string& line = assembler.line();
            switch (tethra::classifyLine(line)) {
            case tethra::LineKind::Unsolicited:
                tethra::HandleUnsolicited(1, line, callbacks);
                break;
            case tethra::LineKind::Reply:
                offerReply(line);
                break;
            case tethra::LineKind::None:
                break;
            }
            assembler.clear();
        }
    }
    return 0;
}
