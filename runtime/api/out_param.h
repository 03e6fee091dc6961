/*
 * Output parameters of the exports: a null pointer skips the output.
 */
#pragma once

namespace orvix {

template <class T, class V>
inline void
put(T* out, V value) {
    if (out) {
        *out = static_cast<T>(value);
    }
}

} // namespace orvix
