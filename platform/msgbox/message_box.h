/*
 * The runtime's modal message boxes: a box becomes one line "title: text" on
 * standard error, and a handler the host installs is called with the title and
 * text as well (so a host can show a real dialog, or a test can read what was
 * shown). Thread-safe. On Linux a box never blocks its caller; on Windows, when
 * no handler is installed, the box is also shown with MessageBoxW, which returns
 * when the user closes it.
 */
#pragma once

namespace platform {

/* Called on the thread that shows the box; title and text are valid only during the call. */
using MessageBoxHandler = void (*)(const char* title, const char* text, void* context);

/* Writes "title: text" as one line to standard error (line breaks inside the
 * text become spaces there) and then calls the installed handler, if any, with
 * the unchanged texts (on Windows, without a handler, shows the box). Null texts
 * count as empty; texts are UTF-8. */
void showMessageBox(const char* title, const char* text) noexcept;

/* Installs handler with its context for later boxes; null removes it. A box
 * already running keeps the handler it started with. */
void setMessageBoxHandler(MessageBoxHandler handler, void* context) noexcept;

} // namespace platform
