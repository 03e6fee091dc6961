/*
 * Building a GLSL program from a vertex text and a fragment text assembled
 * from pieces.
 */
#pragma once

#include <GL/glew.h>

#include <initializer_list>

namespace orvix::render {

/* Compiles the vertex text and the fragment pieces joined in order, links them and returns the
 * program name. Compile and link logs that are not empty are printed with "%s\n" to standard
 * output; a failed compile or link is reported only there, and the name is returned all the
 * same. The shaders are detached and deleted. Needs a current context. */
GLuint buildProgram(const char* vertexText, std::initializer_list<const char*> fragmentPieces);

} // namespace orvix::render
