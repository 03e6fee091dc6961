/*
 * The text overlay's entry point.
 */
#include <orvix_text.h>

#include "api/export_guard.h"
#include "textoverlay/font_factory.h"

extern "C" {

ORVIX_API HRESULT
FW1CreateFactory(UINT32 Version, IFW1Factory** ppFactory) {
    return orvix::guarded("FW1CreateFactory", E_FAIL,
                          [&] { return orvix::text::createFactory(Version, ppFactory); });
}

} // extern "C"
