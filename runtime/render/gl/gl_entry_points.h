/*
 * OpenGL entry points of the outputs, resolved through GLEW.
 */
#pragma once

namespace orvix::render {

/* Makes sure the entry points the outputs call are resolved in the process: when the host has
 * not done so through GLEW itself, runs glewInit on the current context. False when no context
 * is current or it lacks OpenGL 3.3 (nothing may then be drawn). */
bool ensureGlEntryPoints();

} // namespace orvix::render
