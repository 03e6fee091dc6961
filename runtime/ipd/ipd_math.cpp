/*
 * IPD conversions. The raw difference is formed in 64 bits, so no raw value
 * overflows, then converted to float as the headset's encoder scale expects.
 */
#include "ipd/ipd_math.h"

#include <cstdint>

namespace orvix {
namespace {

float
rawOffset(int raw) {
    return static_cast<float>(static_cast<int64_t>(raw) - 1300);
}

} // namespace

float
ipdMetres(int raw) {
    return 0.0277f + 1.3376623e-6f * rawOffset(raw);
}

float
ipdMillimetres(int raw) {
    return 27.7f + 0.0013376623f * rawOffset(raw);
}

float
leftScreenPos(int raw) {
    return (ipdMillimetres(raw) - 32.5f) * -0.007934f;
}

float
rightScreenPos(int raw) {
    return (ipdMillimetres(raw) - 32.5f) * 0.007934f;
}

int
framerateCode(int fps) {
    switch (fps) {
    case 75:
        return 1;
    case 90:
        return 2;
    default:
        return 0;
    }
}

std::string
framerateCommand(int fps) {
    return "LCD_RESOLUTION {\"resolution\": " + std::to_string(framerateCode(fps)) + "}\n";
}

} // namespace orvix
