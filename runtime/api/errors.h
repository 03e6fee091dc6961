/*
 * The runtime's error model: the 100-byte last-error text that getHMDLastError
 * hands out, the host's error callback, and the texts of the registry errors.
 */
#pragma once

#include "orvix.h"

namespace orvix {

inline constexpr const char* kNoError = "No error.";
inline constexpr const char* kAlreadyInitialized = "HMD(s) are already initialized.";
inline constexpr const char* kNotFound = "HMD not found.";
inline constexpr const char* kNotInitialized = "HMD is not initialized.";
inline constexpr const char* kOutOfRange = "Out of range.";
inline constexpr const char* kNoLeftDisplay = "No left display.";
inline constexpr const char* kNoRightDisplay = "No right display.";

inline constexpr int kLastErrorSize = 100;

/* Copies text (cut to 99 characters) into the last-error buffer. Thread-safe. */
void setLastError(const char* text);
/* The buffer itself; it lives as long as the library. */
const char* lastErrorBuffer();

void setErrorCallback(CallbackError cb);
bool hasErrorCallback();
/* Calls the host's error callback, if one is set. Call with no lock held. */
void callErrorCallback(int index, const char* text);

/* The index check's report: the text becomes the last error, then the callback gets (-1, text). */
void reportIndexError(const char* text);

} // namespace orvix
