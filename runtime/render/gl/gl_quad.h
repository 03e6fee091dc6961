/*
 * The objects every OpenGL output shares: the textures it renders into and
 * the full-screen quad.
 */
#pragma once

#include <GL/glew.h>

namespace orvix::render {

/* A width x height GL_RGB texture without data, nearest filtering, clamped to the edge. */
GLuint createTexture(GLsizei width, GLsizei height);
/* An array buffer with the two triangles covering the screen (18 floats, x y z). */
GLuint createQuadBuffer();
/* Draws the quad from attribute 0 of the bound vertex array. */
void drawQuad(GLuint quadBuffer);

} // namespace orvix::render
