/*
 * IFW1Factory: finds fonts through fontconfig and makes font wrappers.
 */
#pragma once

#include <orvix_text.h>

namespace orvix::text {

/* The factory behind FW1CreateFactory: E_POINTER for a null ppFactory, E_INVALIDARG for
 * another version than FW1_VERSION, E_FAIL when fontconfig cannot load. */
HRESULT createFactory(UINT32 version, IFW1Factory** ppFactory);

} // namespace orvix::text
