/*
 * Loading a direct-mode driver library and resolving its entry points. A library
 * that loads but lacks the query function or an entry point is closed again and
 * counts as no driver; one that resolves stays loaded until the process ends.
 */
#include "dm_driver.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <map>
#include <mutex>

namespace platform::dmdriver {
namespace {

// Asks the query function for one entry and casts the untyped pointer to that entry's signature; a
// null answer records the entry's id in *missing and returns false.
template <typename Fn>
bool
take(QueryFunction query, Entry id, Fn* out, uint32_t* missing) {
    *out = reinterpret_cast<Fn>(query(static_cast<uint32_t>(id)));
    if (!*out)
        *missing = static_cast<uint32_t>(id);
    return *out != nullptr;
}

} // namespace

bool
Driver::resolve(QueryFunction query, uint32_t* missing) {
    // The && chain stops at the first entry that does not resolve, so *missing holds the earliest
    // missing id in Entry order and the entries after it stay null.
    return take(query, Entry::enableDirectMode, &enable_, missing) &&
           take(query, Entry::disableDirectMode, &disable_, missing) &&
           take(query, Entry::enumerateDisplays, &enumerate_, missing) &&
           take(query, Entry::getDisplayModes, &modes_, missing) &&
           take(query, Entry::acquireDisplay, &acquire_, missing) &&
           take(query, Entry::releaseDisplay, &release_, missing) &&
           take(query, Entry::setDisplayMode, &setMode_, missing) &&
           take(query, Entry::createSurface, &createSurface_, missing) &&
           take(query, Entry::getFrameEvent, &frameEvent_, missing) &&
           take(query, Entry::flip, &flip_, missing) &&
           take(query, Entry::queryVBlank, &queryVBlank_, missing) &&
           take(query, Entry::registerVBlank, &registerVBlank_, missing) &&
           take(query, Entry::unregisterVBlank, &unregisterVBlank_, missing) &&
           take(query, Entry::presentFrame, &presentFrame_, missing) &&
           take(query, Entry::waitEvent, &waitEvent_, missing);
}

std::shared_ptr<Driver>
Driver::load(const std::string& path, orvix_common::LeveledLog& log) {
    // One driver per library for the whole process: a second load would hand out a
    // second view of the same driver state.
    static std::mutex lock;
    // Only drivers that resolved are stored, so a path that failed is tried afresh on the next
    // call.
    static std::map<std::string, std::shared_ptr<Driver>> loaded;
    // The lock is held through the whole load, so two threads loading one path cannot both open
    // the library.
    std::lock_guard guard(lock);
    if (auto found = loaded.find(path); found != loaded.end())
        return found->second;

#ifdef _WIN32
    // Direct-mode drivers are not loaded by the Windows build yet: direct mode stays off.
    log.printf(orvix_common::LogLevel::error, "orvix: direct-mode driver %s: not part of this build",
               path.c_str());
    // On Windows every call logs and returns null, and nothing is cached.
    return nullptr;
#else
    // RTLD_NOW binds every symbol at load, so a library with unresolvable dependencies fails here
    // instead of at its first call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror can return null, hence the fallback text.
        const char* reason = dlerror();
        log.printf(orvix_common::LogLevel::error, "orvix: direct-mode driver %s cannot be loaded (%s)",
                   path.c_str(), reason ? reason : "unknown reason");
        return nullptr;
    }
    auto query = reinterpret_cast<QueryFunction>(dlsym(library, kQuerySymbol));
    if (!query) {
        log.printf(orvix_common::LogLevel::error, "orvix: %s is no direct-mode driver (it has no %s)",
                   path.c_str(), kQuerySymbol);
        dlclose(library);
        return nullptr;
    }
    // Constructed with new rather than make_shared because the constructor is private.
    std::shared_ptr<Driver> driver(new Driver);
    uint32_t missing = 0;
    if (!driver->resolve(query, &missing)) {
        log.printf(orvix_common::LogLevel::error, "orvix: direct-mode driver %s lacks entry point %u",
                   path.c_str(), missing);
        // The partly resolved Driver is dropped on return, so nothing refers into the closed
        // library.
        dlclose(library);
        return nullptr;
    }
    driver->path_ = path;
    // The map keeps a reference for the rest of the process, so a library that resolved is not
    // closed.
    loaded.emplace(path, driver);
    return driver;
#endif
}

std::shared_ptr<Driver>
Driver::fromEnvironment(orvix_common::LeveledLog& log) {
    const char* path = std::getenv("ORVIX_DMDRIVER");
    // An empty value counts as unset; this case is logged at info level, while the load failures
    // are logged as errors.
    if (!path || !path[0]) {
        log.printf(orvix_common::LogLevel::info, "orvix: no direct-mode driver (ORVIX_DMDRIVER is not set)");
        return nullptr;
    }
    return load(path, log);
}

const char*
statusName(Status status) noexcept {
    // Any status not listed, negative or positive, maps to "status"; kStatusWaitTimedOut is the
    // only positive one with a name.
    switch (status) {
    case kStatusOk:
        return "ok";
    case kStatusError:
        return "error";
    case kStatusInvalidArgument:
        return "invalid argument";
    case kStatusNotSupported:
        return "not supported";
    case kStatusDisplayNotFound:
        return "display not found";
    case kStatusWaitTimedOut:
        return "wait timed out";
    case kStatusAcquireInUse:
        return "display in use";
    case kStatusAcquireAlreadyOwned:
        return "display already owned";
    default:
        return "status";
    }
}

} // namespace platform::dmdriver
