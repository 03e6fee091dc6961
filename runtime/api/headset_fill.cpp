/*
 * Identity, IPD and panel pairing of one headset.
 */
#include "api/headset_fill.h"

#include <cstring>
#include <string>

#include "projection/projection_math.h"

namespace orvix {
namespace {

// strncpy leaves the target unterminated when the name is too long, so the last byte is set to
// NUL. A name of 40 characters keeps its first kDisplayNameSize - 1.
void
copyName(char (&target)[kDisplayNameSize], const std::string& name) {
    std::strncpy(target, name.c_str(), kDisplayNameSize - 1);
    target[kDisplayNameSize - 1] = '\0';
}

// "none" is the text that marks a panel with no display paired.
bool
isNone(const char* name) {
    return std::strcmp(name, "none") == 0;
}

} // namespace

void
fillRecord(int index, int deviceId, HMDRecord& record, const PanelSource& source, MissingDisplays* missing) {
    Registry& registry = Registry::instance();
    Tethra::Ident ident;
    Tethra::GetIdent(deviceId, ident);

    // Both panels start as "none", so a panel that matches no display keeps that text and is
    // reported below.
    char left[kDisplayNameSize] = "none";
    char right[kDisplayNameSize] = "none";
    int32_t panelHeightMm = 0;
    // Direct mode uses fixed names and the reference height: no missing-display reports and no
    // orientation step.
    if (source.directMode) {
        copyName(left, "KyvDMleft");
        copyName(right, "KyvDMright");
        panelHeightMm = kReferencePanelHeightMm;
    } else {
        // A display matches a panel by serial number. If two displays share a serial, the later
        // one wins. The height comes from the left panel's display only.
        for (const PanelDisplay& d : source.displays) {
            if (d.serial == static_cast<uint32_t>(ident.left.sn)) {
                copyName(left, d.name);
                panelHeightMm = static_cast<int32_t>(d.heightMm);
            }
            if (d.serial == static_cast<uint32_t>(ident.right.sn)) {
                copyName(right, d.name);
            }
        }
        // Initialisation passes a list only when the host has an error callback. The worker passes
        // null.
        if (missing) {
            if (isNone(left)) {
                missing->emplace_back(index, kNoLeftDisplay);
            }
            if (isNone(right)) {
                missing->emplace_back(index, kNoRightDisplay);
            }
        }
        orientPanelDisplay(left, ident.left.orientation);
        orientPanelDisplay(right, ident.right.orientation);
    }

    uint32_t ipdChangesBefore = 0;
    // The IPD change counter is read before the request. If onIpdChanged bumps it from 3 to 4
    // while GetIpd waits, the check below sees 4 != 3 and keeps the notified values.
    registry.update(record, [&](HMDRecord& r) { ipdChangesBefore = r.ipdChanges; });
    Tethra::Ipd ipd;
    Tethra::GetIpd(deviceId, ipd);

    // Names, height, IPD and identity are written in one update.
    registry.update(record, [&](HMDRecord& r) {
        std::memcpy(r.leftDisplay, left, sizeof left);
        std::memcpy(r.rightDisplay, right, sizeof right);
        r.panelHeightMm = panelHeightMm;
        if (r.ipdChanges == ipdChangesBefore) {
            r.ipdLeft = ipd.left;
            r.ipdRight = ipd.right;
        }
        r.ident = ident;
    });
}

} // namespace orvix
