/*
 * The program-building steps.
 */
#include "render/gl/gl_program.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orvix::render {

namespace {

void
printLog(GLint length, const auto& fetch) {
    // A length of 0 means an empty log, and nothing is printed.
    if (length > 0) {
        // The extra byte keeps the text null-terminated even if the log fills all length bytes.
        std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
        fetch(length, text.data());
        std::printf("%s\n", text.data());
    }
}

void
compile(GLuint shader, const char* text) {
    // Null lengths make OpenGL read text up to its terminating null.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    GLint length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The log is printed whatever the status, so warnings of a successful compile appear too.
    printLog(length, [&](GLint size, char* out) { glGetShaderInfoLog(shader, size, nullptr, out); });
}

} // namespace

GLuint
buildProgram(const char* vertexText, std::initializer_list<const char*> fragmentPieces) {
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    std::string fragmentText;
    for (const char* piece : fragmentPieces) {
        // Pieces are joined with nothing between them, so each must end where the next may begin.
        fragmentText += piece;
    }
    compile(vertex, vertexText);
    compile(fragment, fragmentText.c_str());

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    GLint length = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    printLog(length, [&](GLint size, char* out) { glGetProgramInfoLog(program, size, nullptr, out); });

    // A linked program keeps working without its shaders; detaching first lets glDeleteShader free
    // them now instead of when the program goes.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

} // namespace orvix::render
