/*
 * RandR backend. It keeps one X connection of its own, used only under its
 * mutex. X errors on that connection (an output unplugged between two
 * requests, a rotation the server refuses) are caught by an error handler that
 * records them and passes errors of every other connection on to the handler
 * that was installed before it.
 */
#include "randr_displays.h"
#include "edid_block.h"
#include "mode_choice.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform::display {

namespace {

// Connections whose errors this backend handles, each with the last error code seen on it.
struct ErrorSlot {
    // The connection this slot belongs to, or null while the slot is free; atomic so recordError,
    // claimErrorSlot and the Impl destructor can touch slots from different threads without a
    // lock.
    std::atomic<Display*> display{nullptr};
    // Code of the latest failed request on that connection, 0 when none since the last reset;
    // callers store 0 before a request and read it after XSync.
    std::atomic<int> lastError{0};
};
// At most eight connections are tracked at once; a ninth connect finds no free slot and fails.
std::array<ErrorSlot, 8> gErrorSlots;
// Handler that was in place before recordError; it still gets errors of connections that hold no
// slot.
XErrorHandler gPreviousHandler = nullptr;
// Makes XSetErrorHandler run once per process, however many connections are opened.
std::once_flag gHandlerInstalled;

// Records the code for a claimed connection and returns 0, so Xlib does nothing more with it;
// errors on any other connection go to the earlier handler, or are ignored when there was none.
int
recordError(Display* display, XErrorEvent* event) {
    for (auto& slot : gErrorSlots) {
        if (slot.display.load() == display) {
            slot.lastError.store(event->error_code);
            return 0;
        }
    }
    return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

ErrorSlot*
claimErrorSlot(Display* display) {
    // The handler is installed before the first slot is claimed, so it is active before any
    // claimed connection sends a request.
    std::call_once(gHandlerInstalled, [] { gPreviousHandler = XSetErrorHandler(recordError); });
    for (auto& slot : gErrorSlots) {
        Display* expected = nullptr;
        // Takes the first free slot atomically, so two threads connecting at once cannot claim the
        // same slot.
        if (slot.display.compare_exchange_strong(expected, display)) {
            // Clears any code left by the slot's previous owner.
            slot.lastError.store(0);
            return &slot;
        }
    }
    // Every slot is taken.
    return nullptr;
}

// Each deleter hands a RandR reply to its matching free function, so the unique_ptr aliases below
// release replies on every return path.
struct ResourcesDeleter {
    void operator()(XRRScreenResources* p) const { XRRFreeScreenResources(p); }
};
struct OutputInfoDeleter {
    void operator()(XRROutputInfo* p) const { XRRFreeOutputInfo(p); }
};
struct CrtcInfoDeleter {
    void operator()(XRRCrtcInfo* p) const { XRRFreeCrtcInfo(p); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesDeleter>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputInfoDeleter>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, CrtcInfoDeleter>;

// Windows orientation (quarter turns, the image's top moving to the left edge first) to RandR rotation.
constexpr std::array<Rotation, 4> kRotations{RR_Rotate_0, RR_Rotate_90, RR_Rotate_180, RR_Rotate_270};

// Index of the first quarter-turn bit set in the CRTC's rotation, so any reflection bits are
// ignored; RR_Rotate_270 gives 3, and a value with none of the four bits gives 0.
int32_t
orientationOf(Rotation rotation) {
    for (size_t i = 0; i < kRotations.size(); ++i) {
        if (rotation & kRotations[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

int32_t
refreshHz(const XRRModeInfo& mode) {
    // Refresh is the dot clock divided by the pixels of one refresh, hTotal times the lines
    // scanned.
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan) {
        // Double scan draws each line twice, so one refresh takes twice the lines.
        lines *= 2;
    }
    if (mode.modeFlags & RR_Interlace) {
        // An interlaced mode shows half its lines per field: dotClock 74250000, hTotal 2200,
        // vTotal 1125 gives 562.5 lines and 74250000 / (2200 × 562.5) = 60 Hz.
        lines /= 2;
    }
    if (mode.hTotal == 0 || lines <= 0) {
        return 0; // the server gives no timing (Xvfb): the hardware's default
    }
    // Rounded to the nearest hertz: 148500000 / (2200 × 1125) = 60.
    return static_cast<int32_t>(std::lround(double(mode.dotClock) / (mode.hTotal * lines)));
}

// Mode ids in output and CRTC replies refer into the screen resources' mode table; null for an id
// the table does not hold.
const XRRModeInfo*
findModeInfo(const XRRScreenResources& resources, RRMode id) {
    for (int i = 0; i < resources.nmode; ++i) {
        if (resources.modes[i].id == id) {
            return &resources.modes[i];
        }
    }
    return nullptr;
}

// An output that drives a CRTC, with what the calls need of it.
struct ActiveOutput {
    // The output's XID, used to read its properties and reported as its target id.
    RROutput id = 0;
    // Owned replies: info gives the name, mode list and CRTC id, crtc the position, size, mode and
    // rotations.
    OutputInfo info;
    CrtcInfo crtc;
};

} // namespace

// Connection state; each public method of RandrDisplays holds mutex for its whole use of display.
struct RandrDisplays::Impl {
    Display* display = nullptr;
    Window root = 0;
    // Claimed in connect, which fails without it, so growScreen and apply can read lastError
    // unchecked.
    ErrorSlot* errors = nullptr;
    std::mutex mutex;

    // Also runs when connect gives up partway, closing a display it opened. The slot is freed
    // before the connection closes, so a later connection that gets the same Display address is
    // not matched to this slot by recordError.
    ~Impl() {
        if (errors) {
            errors->display.store(nullptr);
        }
        if (display) {
            XCloseDisplay(display);
        }
    }

    // Asks for the current configuration without making the server probe the outputs again;
    // callers check for null.
    Resources resources() { return Resources(XRRGetScreenResourcesCurrent(display, root)); }

    // Keeps only outputs attached to a CRTC that has a mode, the ones showing an image; disabled
    // outputs and failed queries are skipped.
    std::vector<ActiveOutput> activeOutputs(XRRScreenResources& res) {
        std::vector<ActiveOutput> result;
        for (int i = 0; i < res.noutput; ++i) {
            ActiveOutput candidate;
            candidate.id = res.outputs[i];
            candidate.info.reset(XRRGetOutputInfo(display, &res, candidate.id));
            if (!candidate.info || candidate.info->crtc == 0) {
                continue;
            }
            candidate.crtc.reset(XRRGetCrtcInfo(display, &res, candidate.info->crtc));
            if (candidate.crtc && candidate.crtc->mode != 0) {
                result.push_back(std::move(candidate));
            }
        }
        return result;
    }

    // Every call queries all outputs afresh; the first active output whose name matches wins, and
    // an inactive output is never found.
    std::optional<ActiveOutput> findActive(XRRScreenResources& res, const std::string& device) {
        for (auto& candidate : activeOutputs(res)) {
            // The name carries an explicit length, so it is copied with nameLen.
            if (std::string(candidate.info->name, static_cast<size_t>(candidate.info->nameLen)) == device) {
                return std::move(candidate);
            }
        }
        return std::nullopt;
    }

    // One depth for the whole default screen: 24 and 30 report 32, 16 stays 16, and apply fails
    // for any other requested depth.
    int32_t bitsPerPixel() const {
        const int depth = DefaultDepth(display, DefaultScreen(display));
        return depth >= 24 ? 32 : depth; // a 24-bit visual is stored in 32-bit pixels
    }

    // Width and height come from the CRTC, which reports its turned size, and frequency from its
    // mode; null when the mode id is not in the resources.
    std::optional<Settings> settingsOf(const XRRScreenResources& res, const ActiveOutput& output) const {
        const XRRModeInfo* mode = findModeInfo(res, output.crtc->mode);
        if (!mode) {
            return std::nullopt;
        }
        Settings settings;
        settings.width = static_cast<int32_t>(output.crtc->width);
        settings.height = static_cast<int32_t>(output.crtc->height);
        settings.orientation = orientationOf(output.crtc->rotation);
        settings.bitsPerPixel = bitsPerPixel();
        settings.frequency = refreshHz(*mode);
        return settings;
    }

    std::vector<uint8_t> edidOf(RROutput output) {
        // True only looks the atom up: when no client has created "EDID", no output can carry that
        // property.
        const Atom edidAtom = XInternAtom(display, "EDID", True);
        if (edidAtom == None) {
            return {};
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Up to 32 KiB (in 32-bit units), the most an EDID with all its extension blocks holds.
        const int status = XRRGetOutputProperty(display, output, edidAtom, 0, 8192, False, False,
                                                AnyPropertyType, &type, &format, &count, &remaining, &data);
        std::vector<uint8_t> bytes;
        // Only 8-bit data is accepted, and then count is a byte count; another format or a failed
        // request gives an empty result.
        if (status == Success && data && format == 8) {
            bytes.assign(data, data + count);
        }
        // The buffer is freed whether or not its bytes were copied.
        if (data) {
            XFree(data);
        }
        return bytes;
    }

    // Makes the screen at least width x height pixels; false when the server cannot.
    bool growScreen(int width, int height) {
        // The current root size is the starting point; each dimension keeps the larger of current
        // and needed, so the screen never shrinks here.
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, root, &attributes)) {
            return false;
        }
        if (width <= attributes.width && height <= attributes.height) {
            return true;
        }
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        // The server's size range bounds the new size.
        if (!XRRGetScreenSizeRange(display, root, &minWidth, &minHeight, &maxWidth, &maxHeight)) {
            return false;
        }
        const int newWidth = std::max(width, attributes.width);
        const int newHeight = std::max(height, attributes.height);
        // Fails when either new dimension passes the server's maximum.
        if (newWidth > maxWidth || newHeight > maxHeight) {
            return false;
        }
        // Keep the physical size in proportion, so the screen's pixel density stays the same.
        const int screen = DefaultScreen(display);
        // A 1920 × 1080 screen of 508 × 286 mm grown to 1920 × 1920 stays 508 mm wide and becomes
        // 286 × 1920 / 1080 = 508 mm tall; max with 1 avoids a division by zero.
        const int widthMm = DisplayWidthMM(display, screen) * newWidth / std::max(attributes.width, 1);
        const int heightMm = DisplayHeightMM(display, screen) * newHeight / std::max(attributes.height, 1);
        // Reset first, so only an error caused by this request counts.
        errors->lastError.store(0);
        XRRSetScreenSize(display, root, newWidth, newHeight, widthMm, heightMm);
        // The request returns before the server answers; XSync waits, so any error has reached
        // recordError before lastError is read.
        XSync(display, False);
        return errors->lastError.load() == 0;
    }
};

RandrDisplays::RandrDisplays(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
}

RandrDisplays::~RandrDisplays() = default;

std::unique_ptr<RandrDisplays>
RandrDisplays::connect(const char* displayName) {
    // Built first, so each early return below closes the opened connection through the Impl
    // destructor.
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(displayName);
    if (!impl->display) {
        return nullptr;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Needs the extension and version 1.2 or newer; 1.1 and 0.x are refused.
    if (!XRRQueryExtension(impl->display, &eventBase, &errorBase) ||
        !XRRQueryVersion(impl->display, &major, &minor) || (major == 1 && minor < 2) || major < 1) {
        return nullptr;
    }
    // Without a slot, errors on this connection could not be caught, so connect fails.
    impl->errors = claimErrorSlot(impl->display);
    if (!impl->errors) {
        return nullptr;
    }
    impl->root = DefaultRootWindow(impl->display);
    // Plain new, because the constructor is private.
    return std::unique_ptr<RandrDisplays>(new RandrDisplays(std::move(impl)));
}

std::vector<Output>
RandrDisplays::outputs() {
    std::lock_guard lock(impl_->mutex);
    std::vector<Output> result;
    Resources res = impl_->resources();
    if (!res) {
        return result;
    }
    for (const auto& active : impl_->activeOutputs(*res)) {
        Output output;
        output.device.assign(active.info->name, static_cast<size_t>(active.info->nameLen));
        // Empty when the output has no valid EDID or no name descriptor.
        output.friendlyName = edidMonitorName(impl_->edidOf(active.id));
        // The output's XID.
        output.targetId = static_cast<uint32_t>(active.id);
        // The CRTC's position and its turned size.
        output.rect = {active.crtc->x, active.crtc->y, static_cast<int32_t>(active.crtc->width),
                       static_cast<int32_t>(active.crtc->height)};
        result.push_back(std::move(output));
    }
    return result;
}

std::string
RandrDisplays::primaryDevice() {
    std::lock_guard lock(impl_->mutex);
    Resources res = impl_->resources();
    if (!res) {
        return {};
    }
    // With no primary set, the answer matches no output id, so the first active output is used.
    const RROutput primary = XRRGetOutputPrimary(impl_->display, impl_->root);
    std::vector<ActiveOutput> active = impl_->activeOutputs(*res);
    for (const auto& candidate : active) {
        if (candidate.id == primary) {
            return std::string(candidate.info->name, static_cast<size_t>(candidate.info->nameLen));
        }
    }
    return active.empty()
               ? std::string()
               : std::string(active.front().info->name, static_cast<size_t>(active.front().info->nameLen));
}

std::vector<uint8_t>
RandrDisplays::edid(const std::string& device) {
    std::lock_guard lock(impl_->mutex);
    Resources res = impl_->resources();
    if (!res) {
        return {};
    }
    // Looked up afresh, so an output no longer active gives an empty EDID.
    const auto active = impl_->findActive(*res, device);
    return active ? impl_->edidOf(active->id) : std::vector<uint8_t>();
}

std::optional<Settings>
RandrDisplays::currentSettings(const std::string& device) {
    std::lock_guard lock(impl_->mutex);
    Resources res = impl_->resources();
    if (!res) {
        return std::nullopt;
    }
    const auto active = impl_->findActive(*res, device);
    return active ? impl_->settingsOf(*res, *active) : std::nullopt;
}

int
RandrDisplays::apply(const std::string& device, const Settings& settings) {
    std::lock_guard lock(impl_->mutex);
    Resources res = impl_->resources();
    // Orientation is range-checked before it indexes kRotations.
    if (!res || settings.orientation < 0 || settings.orientation > 3) {
        return kChangeFailed;
    }
    const auto active = impl_->findActive(*res, device);
    const auto current = active ? impl_->settingsOf(*res, *active) : std::nullopt;
    const Rotation rotation = kRotations[static_cast<size_t>(settings.orientation)];
    // Fails for an inactive output, a mode missing from the resources, a depth other than the
    // screen's, or a rotation the CRTC does not offer.
    if (!current || settings.bitsPerPixel != current->bitsPerPixel || !(active->crtc->rotations & rotation)) {
        return kChangeFailed;
    }

    std::vector<ModeSize> sizes;
    std::vector<RRMode> ids;
    std::optional<size_t> currentIndex;
    // sizes and ids stay parallel, in the output's mode order, skipping ids missing from the
    // resources; currentIndex marks the CRTC's present mode so a default frequency keeps it.
    for (int i = 0; i < active->info->nmode; ++i) {
        const XRRModeInfo* mode = findModeInfo(*res, active->info->modes[i]);
        if (!mode) {
            continue;
        }
        if (mode->id == active->crtc->mode) {
            currentIndex = sizes.size();
        }
        sizes.push_back(
            {static_cast<int32_t>(mode->width), static_cast<int32_t>(mode->height), refreshHz(*mode)});
        ids.push_back(mode->id);
    }
    // Modes are listed unturned, so the request is turned back before comparing.
    const auto chosen = chooseMode(sizes, unturnedMode(settings), currentIndex);
    if (!chosen) {
        return kChangeFailed;
    }
    const ModeSize& mode = sizes[*chosen];
    const bool turned = isQuarterTurned(settings.orientation);
    // The area the CRTC will cover, width and height swapped for a quarter turn: at x 1920, y 0, a
    // 1440 × 2560 mode with orientation 1 needs 1920 + 2560 = 4480 wide and 1440 high.
    const int right = active->crtc->x + (turned ? mode.height : mode.width);
    const int bottom = active->crtc->y + (turned ? mode.width : mode.height);
    // Grown before the CRTC changes, so the CRTC's new area fits inside the screen.
    if (!impl_->growScreen(right, bottom)) {
        return kChangeFailed;
    }
    impl_->errors->lastError.store(0);
    // Keeps the CRTC's position and outputs; only mode and rotation change.
    const Status status = XRRSetCrtcConfig(impl_->display, res.get(), active->info->crtc, CurrentTime,
                                           active->crtc->x, active->crtc->y, ids[*chosen], rotation,
                                           active->crtc->outputs, active->crtc->noutput);
    // Waits for the server; success needs a good reply status and no X error recorded.
    XSync(impl_->display, False);
    return status == RRSetConfigSuccess && impl_->errors->lastError.load() == 0 ? kChangeSuccessful
                                                                                : kChangeFailed;
}

} // namespace platform::display
