/*
 * The room: flat-shaded boxes and grid-lined planes, lit from above and fading
 * into the sky colour with distance, so that turning the head and the two
 * eyes' parallax both show.
 */
#include "stereo_scene.h"

#include "room_geometry.h"

#include <cstdio>
#include <vector>

namespace demo {

namespace {

// Locations 0, 1 and 2 must match the attribute pointers the constructor sets. The room's vertices
// are already in world space, so position and normal pass through untouched for the grid and fog.
// Only gl_Position goes through viewProjection.
const char* const kVertexProgram = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 colourAndGrid;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out vec4 surface;
void main() {
    worldPosition = position;
    worldNormal = normal;
    surface = colourAndGrid;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// Light is a Lambert term toward a fixed direction plus 0.35 ambient, so faces turned away keep
// 35% of their colour. Grid lines use the two world axes in the plane picked by the normal's
// largest component. They darken where a coordinate is within 0.03 of a whole metre: x 2.02 gives
// fract 0.02, abs(0.02 - 0.5) = 0.48 > 0.47, a line. Fog reaches the sky colour at 30 units. Its
// literal matches kSkyColour, the clear colour.
const char* const kFragmentProgram = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 surface;
uniform vec3 eyePosition;
out vec4 colour;
void main() {
    vec3 n = normalize(worldNormal);
    vec3 base = surface.rgb * (0.35 + 0.65 * max(dot(n, normalize(vec3(0.4, 0.9, 0.3))), 0.0));
    if (surface.a > 0.5) {
        // Grid lines every metre on the plane's two axes.
        vec3 a = abs(n);
        vec2 plane = a.y > 0.5 ? worldPosition.xz : (a.x > 0.5 ? worldPosition.zy : worldPosition.xy);
        vec2 g = abs(fract(plane) - 0.5);
        if (max(g.x, g.y) > 0.47) {
            base *= 0.35;
        }
    }
    float fog = clamp(distance(worldPosition, eyePosition) / 30.0, 0.0, 1.0);
    colour = vec4(mix(base, vec3(0.55, 0.70, 0.90), fog), 1.0);
}
)";

// Returns the shader even when compilation fails, after printing up to 1023 characters of its log.
// The caller attaches and links it regardless.
GLuint
compile(GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "orvix-demo: scene shader: %s\n", log);
    }
    return shader;
}

} // namespace

// Needs the OpenGL 3.3 context current. The shaders are deleted right after linking; GL frees them
// only once the program that holds them is deleted.
StereoScene::StereoScene(int width, int height) : width_(width), height_(height) {
    program_ = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexProgram);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentProgram);
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    viewProjectionLoc_ = glGetUniformLocation(program_, "viewProjection");
    eyePositionLoc_ = glGetUniformLocation(program_, "eyePosition");

    const std::vector<RoomVertex> vertices = roomVertices();
    // For the room built by roomVertices this is 390. The data is uploaded once and never
    // rewritten, hence GL_STATIC_DRAW.
    vertexCount_ = static_cast<GLsizei>(vertices.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RoomVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The attribute layout is recorded in vao_, so render only has to bind vao_. Stride is
    // sizeof(RoomVertex), and offsetof keeps the offsets in step with the struct.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RoomVertex),
                          reinterpret_cast<const void*>(offsetof(RoomVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(RoomVertex),
                          reinterpret_cast<const void*>(offsetof(RoomVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(RoomVertex),
                          reinterpret_cast<const void*>(offsetof(RoomVertex, colourAndGrid)));
    glBindVertexArray(0);

    // One depth buffer serves both eye framebuffers. This works because render clears depth at the
    // start of every eye and the eyes are drawn one after another.
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenTextures(2, color_.data());
    glGenFramebuffers(2, framebuffer_.data());
    for (int eye = 0; eye < 2; ++eye) {
        glBindTexture(GL_TEXTURE_2D, color_[eye]);
        // Storage is allocated without data. Every render clears it before drawing.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_[eye]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[eye], 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // An incomplete target is only reported; construction carries on.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "orvix-demo: the eye target is incomplete\n");
        }
    }
    // Restores the default framebuffer so later host drawing does not land in an eye target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Needs the constructor's context current, because the names are only meaningful there.
StereoScene::~StereoScene() {
    glDeleteFramebuffers(2, framebuffer_.data());
    glDeleteTextures(2, color_.data());
    glDeleteRenderbuffers(1, &depth_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// eye must be 0 or 1; it indexes the two-element arrays directly. Depth test and program stay set
// afterwards, while the framebuffer and vertex array go back to 0.
void
StereoScene::render(int eye, const Mat4& view, const Mat4& projection) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_[eye]);
    glViewport(0, 0, width_, height_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(kSkyColour[0], kSkyColour[1], kSkyColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    // The projection is applied after the view. The product is formed once per eye here rather
    // than per vertex in the program.
    const Mat4 viewProjection = multiply(projection, view);
    glUniformMatrix4fv(viewProjectionLoc_, 1, GL_FALSE, viewProjection.data());
    // The eye sits where the view's inverse takes the origin: -R^T t.
    const float eyePosition[3] = {-(view[0] * view[12] + view[1] * view[13] + view[2] * view[14]),
                                  -(view[4] * view[12] + view[5] * view[13] + view[6] * view[14]),
                                  -(view[8] * view[12] + view[9] * view[13] + view[10] * view[14])};
    // Matrices are column-major: view[12..14] is the translation t, and view[0..2] is the first
    // column of R. A view that only translates by (0, -1.6, 0) gives an eye at (0, 1.6, 0).
    glUniform3fv(eyePositionLoc_, 1, eyePosition);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace demo
