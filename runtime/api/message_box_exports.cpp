/*
 * Export of the message-box handler the host installs.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "message_box.h"

using namespace orvix;

extern "C" {

ORVIX_API void
setMessageBoxHandler(CallbackMessageBox cb, void* context) {
    guardedVoid("setMessageBoxHandler", [&] { platform::setMessageBoxHandler(cb, context); });
}

} // extern "C"
