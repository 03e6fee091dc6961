/*
 * The compiler. Register numbers survive the trip as SPIR-V bindings: each
 * resource class gets its own range (samplers from 100, textures from 200,
 * constant buffers from 300), so a binding tells class and register apart.
 * GLSL 330 has no binding layouts, so blocks, samplers and varyings are renamed
 * after register and location, which is what the device binds and links by.
 */
#include "hlsl_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace orvix::gfx {

namespace {

// Binding shifts: register s1 becomes binding 101, t3 becomes 203 and b2 becomes 302. Samplers and
// textures each have 100 bindings before the next range starts.
constexpr unsigned kSamplerBase = 100;
constexpr unsigned kTextureBase = 200;
constexpr unsigned kConstantBufferBase = 300;

// Compiles run one at a time under this lock, from glslang's one-time InitializeProcess through
// cross-compilation.
std::mutex gCompileLock;

bool
isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Length of the comment or string literal starting at i, or 0.
size_t
skippable(const std::string& text, size_t i) {
    // Line comments stop before their newline, so the line break survives blanking.
    if (text.compare(i, 2, "//") == 0) {
        const size_t end = text.find('\n', i);
        return (end == std::string::npos ? text.size() : end) - i;
    }
    // An unterminated block comment runs to the end of the text.
    if (text.compare(i, 2, "/*") == 0) {
        const size_t end = text.find("*/", i + 2);
        return (end == std::string::npos ? text.size() : end + 2) - i;
    }
    // Strings end at a closing quote or a line break, and a backslash skips the character after
    // it. For the text "a\"b" the length is 6, closing quote included.
    if (text[i] == '"') {
        size_t j = i + 1;
        while (j < text.size() && text[j] != '"' && text[j] != '\n') {
            j += text[j] == '\\' ? 2 : 1;
        }
        return std::min(j + 1, text.size()) - i;
    }
    return 0;
}

// Blanks [from, to) except line breaks.
void
blank(std::string& text, size_t from, size_t to) {
    // Keeps line breaks so line numbers in compiler messages still match the caller's source.
    for (size_t k = from; k < to && k < text.size(); ++k) {
        if (text[k] != '\n') {
            text[k] = ' ';
        }
    }
}

// Reads the word at i (an identifier), or empty.
std::string
wordAt(const std::string& text, size_t i) {
    // Empty when i is inside a word, so "mytechnique" is never read as "technique".
    if (i > 0 && isIdentifierChar(text[i - 1])) {
        return {};
    }
    size_t j = i;
    while (j < text.size() && isIdentifierChar(text[j])) {
        ++j;
    }
    return text.substr(i, j - i);
}

// Feeds #include requests to the caller's callback. Each included text lives in a heap string that
// the IncludeResult points into and that releaseInclude frees along with it.
class HostIncluder final : public glslang::TShader::Includer {
public:
    explicit HostIncluder(const HlslSource& source) : source_(source) {}
    IncludeResult* includeLocal(const char* name, const char*, size_t) override { return read(name, false); }
    IncludeResult* includeSystem(const char* name, const char*, size_t) override { return read(name, true); }
    void releaseInclude(IncludeResult* result) override {
        if (result) {
            delete static_cast<std::string*>(result->userData);
            delete result;
        }
    }

private:
    // A null result, for a missing callback or a failed open, is how glslang's includer interface
    // signals that the file could not be included.
    IncludeResult* read(const char* name, bool system) {
        if (!source_.include) {
            return nullptr;
        }
        auto text = std::make_unique<std::string>();
        if (!source_.include(name, system, *text)) {
            return nullptr;
        }
        // Ownership moves into userData and releaseInclude deletes it, so the string outlives the
        // result's data pointer.
        std::string* kept = text.release();
        return new IncludeResult(name, kept->data(), kept->size(), kept);
    }
    const HlslSource& source_;
};

// Destroying the spvc context frees the parsed IR, compiler and resources allocated from it, on
// every return path of crossCompile.
struct SpvcContext {
    spvc_context context = nullptr;
    ~SpvcContext() {
        if (context) {
            spvc_context_destroy(context);
        }
    }
};

std::string
upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Splits "TEXCOORD1" into ("TEXCOORD", 1).
void
splitSemantic(const std::string& semantic, std::string& name, uint32_t& index) {
    // Trailing digits are the index and the rest, upper-cased, is the name: "position" gives
    // POSITION and 0, "COLOR10" gives COLOR and 10.
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) {
        --digits;
    }
    name = upper(semantic.substr(0, digits));
    index = digits < semantic.size() ? static_cast<uint32_t>(std::stoul(semantic.substr(digits))) : 0;
}

// SPIR-V to GLSL 330 with our names; messages on failure.
bool
crossCompile(
    const std::vector<unsigned>& spirv, Stage stage, bool flatten, ShaderCode& code, std::string& messages) {
    // Renames every resource before compiling, and records in code how each name maps back to a
    // register or location.
    SpvcContext holder;
    if (spvc_context_create(&holder.context) != SPVC_SUCCESS) {
        messages = "cannot create the SPIR-V cross compiler\n";
        return false;
    }
    spvc_context context = holder.context;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    spvc_compiler_options options = nullptr;
    if (spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS) {
        messages = std::string(spvc_context_get_last_error_string(context)) + "\n";
        return false;
    }
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // Without the 420pack extension no binding qualifiers are emitted, so the names set below are
    // the only record of registers in the output.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    if (stage == Stage::Vertex) {
        // Rows are stored top first (as in Direct3D), and depth runs 0 to 1 in clip space.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_TRUE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_TRUE);
    }
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_resources resources = nullptr;
    spvc_compiler_create_shader_resources(compiler, &resources);
    const char* prefix = stage == Stage::Vertex ? "vs" : "ps";
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;

    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned binding = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
        // Bindings at 300 or above lose the shift (302 gives register 2), and a lower binding is
        // kept as is. The block type is named vs_cb2 or ps_cb2.
        const uint32_t reg = binding >= kConstantBufferBase ? binding - kConstantBufferBase : binding;
        const std::string block = std::string(prefix) + "_cb" + std::to_string(reg);
        spvc_compiler_set_name(compiler, list[i].base_type_id, block.c_str());
        // Unflattened, the block instance gets a _data suffix so block and instance names differ.
        if (!flatten) {
            spvc_compiler_set_name(compiler, list[i].id, (block + "_data").c_str());
            code.constantBuffers.push_back({reg, block, false, 0});
            continue;
        }
        // The size is read before flattening. A 20-byte block becomes a vec4 array of (20 + 15) /
        // 16 = 2 rows, named like the block.
        size_t bytes = 0;
        spvc_compiler_get_declared_struct_size(
            compiler, spvc_compiler_get_type_handle(compiler, list[i].base_type_id), &bytes);
        spvc_compiler_set_name(compiler, list[i].id, block.c_str());
        spvc_compiler_flatten_buffer_block(compiler, list[i].id);
        code.constantBuffers.push_back({reg, block, true, static_cast<uint32_t>((bytes + 15) / 16)});
    }

    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
        // Vertex inputs are named in_loc plus their location and recorded with their semantic
        // split into name and index.
        if (stage == Stage::Vertex) {
            const char* semantic =
                spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
            ShaderCode::Input input;
            // An input without a semantic decoration records an empty name and index 0.
            splitSemantic(semantic ? semantic : "", input.semantic, input.index);
            input.location = location;
            code.inputs.push_back(input);
            spvc_compiler_set_name(compiler, list[i].id, ("in_loc" + std::to_string(location)).c_str());
        } else {
            // Pixel inputs take the same vary_loc names that vertex outputs get below, so the two
            // stages link by name.
            spvc_compiler_set_name(compiler, list[i].id, ("vary_loc" + std::to_string(location)).c_str());
        }
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
        const std::string name =
            (stage == Stage::Vertex ? "vary_loc" : "out_target") + std::to_string(location);
        spvc_compiler_set_name(compiler, list[i].id, name.c_str());
    }

    // GLSL 330 has no separate sampler objects, so each texture and sampler used together becomes
    // one combined sampler. These must be built before they can be listed.
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS) {
        messages = std::string(spvc_context_get_last_error_string(context)) + "\n";
        return false;
    }
    const spvc_combined_image_sampler* combined = nullptr;
    size_t combinedCount = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
    for (size_t i = 0; i < combinedCount; ++i) {
        const unsigned texture =
            spvc_compiler_get_decoration(compiler, combined[i].image_id, SpvDecorationBinding);
        const unsigned sampler =
            spvc_compiler_get_decoration(compiler, combined[i].sampler_id, SpvDecorationBinding);
        ShaderCode::CombinedSampler s;
        // Texture bindings lose 200, and sampler bindings from 100 to 199 lose 100: t3 with s1
        // (bindings 203 and 101) becomes ps_t3_s1 in a pixel shader.
        s.textureReg = texture >= kTextureBase ? texture - kTextureBase : texture;
        s.samplerReg = sampler >= kSamplerBase && sampler < kTextureBase ? sampler - kSamplerBase : sampler;
        s.name =
            std::string(prefix) + "_t" + std::to_string(s.textureReg) + "_s" + std::to_string(s.samplerReg);
        spvc_compiler_set_name(compiler, combined[i].combined_id, s.name.c_str());
        code.samplers.push_back(s);
    }

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS) {
        messages = std::string(spvc_context_get_last_error_string(context)) + "\n";
        return false;
    }
    code.glsl = glsl;
    return true;
}

} // namespace

// Blanks effect-framework syntax the HLSL front end does not take: whole technique blocks, and ":
// IMMUTABLE" after a name. Comments and strings are stepped over, so those words inside them are
// left alone, and only whole words match.
std::string
stripEffectSyntax(const std::string& input) {
    std::string text = input;
    size_t i = 0;
    while (i < text.size()) {
        if (const size_t skip = skippable(text, i)) {
            i += skip;
            continue;
        }
        // A character that cannot start an identifier yields an empty word and is handled on its
        // own below.
        const std::string word = isIdentifierChar(text[i]) ? wordAt(text, i) : std::string();
        if (word.empty()) {
            if (text[i] == ':') {
                // ": IMMUTABLE" after a state object's name.
                size_t j = i + 1;
                while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) {
                    ++j;
                }
                if (wordAt(text, j) == "IMMUTABLE") {
                    // IMMUTABLE has 9 letters, so j + 9 is just past it; "s : IMMUTABLE" keeps the
                    // name s and blanks from the colon on.
                    blank(text, i, j + 9);
                    i = j + 9;
                    continue;
                }
            }
            ++i;
            continue;
        }
        if (word == "technique" || word == "technique10" || word == "technique11") {
            // The block runs to the brace that closes its first opening brace.
            size_t j = text.find('{', i);
            int depth = 0;
            for (; j != std::string::npos && j < text.size(); ++j) {
                if (const size_t skip = skippable(text, j)) {
                    // Minus one because the loop's ++j completes the step.
                    j += skip - 1;
                    continue;
                }
                if (text[j] == '{') {
                    ++depth;
                } else if (text[j] == '}' && --depth == 0) {
                    break;
                }
            }
            // With no opening brace or no matching close, everything to the end of the text is
            // blanked.
            const size_t end = j == std::string::npos || j >= text.size() ? text.size() : j + 1;
            blank(text, i, end);
            i = end;
            continue;
        }
        // Other words are stepped over whole.
        i += word.size();
    }
    return text;
}

HlslResult
compileHlsl(const HlslSource& source) {
    HlslResult result;
    const std::string& target = source.target;
    // The prefix picks the stage and the three characters after it pick the model. "ps_5_0" gives
    // a pixel shader of model 5_0, while "gs_5_0", "vs_3_0" or a target under 6 characters are
    // rejected with ok left false.
    const bool vertex = target.rfind("vs_", 0) == 0;
    const bool pixel = target.rfind("ps_", 0) == 0;
    const std::string model = target.size() >= 6 ? target.substr(3, 3) : std::string();
    if (!(vertex || pixel) || (model != "4_0" && model != "4_1" && model != "5_0")) {
        result.messages =
            source.name + ": unsupported target '" + target + "' (vs_4_0, vs_5_0, ps_4_0, ps_5_0)\n";
        return result;
    }
    if (source.entryPoint.empty()) {
        result.messages = source.name + ": no entry point\n";
        return result;
    }
    const Stage stage = vertex ? Stage::Vertex : Stage::Pixel;
    const EShLanguage language = vertex ? EShLangVertex : EShLangFragment;

    // Defines go into glslang's preamble, ahead of the source, one #define line each.
    std::string preamble;
    for (const auto& [name, definition] : source.defines) {
        preamble += "#define " + name + " " + definition + "\n";
    }
    const std::string text = stripEffectSyntax(source.text);

    std::lock_guard lock(gCompileLock);
    // Runs once, under the compile lock, before the first shader object is built.
    static const bool initialised = glslang::InitializeProcess();
    (void)initialised;

    glslang::TShader shader(language);
    const char* strings[] = {text.c_str()};
    const int lengths[] = {static_cast<int>(text.size())};
    const char* names[] = {source.name.c_str()};
    shader.setStringsWithLengthsAndNames(strings, lengths, names, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint(source.entryPoint.c_str());
    shader.setSourceEntryPoint(source.entryPoint.c_str());
    // Reads HLSL for a Vulkan 1.0 client and emits SPIR-V 1.0. The functionality1 setting adds the
    // HlslSemanticGOOGLE decorations from which crossCompile reads vertex input semantics.
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    // Register numbers become bindings, shifted by class. Resources without a register, and all
    // inputs and outputs, get automatic bindings and locations, which crossCompile's names are
    // built from.
    shader.setHlslIoMapping(true);
    shader.setAutoMapBindings(true);
    shader.setAutoMapLocations(true);
    shader.setShiftBinding(glslang::EResSampler, kSamplerBase);
    shader.setShiftBinding(glslang::EResTexture, kTextureBase);
    shader.setShiftBinding(glslang::EResUbo, kConstantBufferBase);
    const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl |
                                                   EShMsgHlslLegalization);
    HostIncluder includer(source);
    // Default version 100 and no forward compatibility; a parse failure returns the shader's info
    // log as the message.
    if (!shader.parse(GetDefaultResources(), 100, false, messages, includer)) {
        result.messages = shader.getInfoLog();
        return result;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    // mapIO applies the binding and location assignment, and runs only after a successful link.
    const bool linked = program.link(messages) && program.mapIO();
    const std::string linkLog = program.getInfoLog();
    // The linker reports a missing entry point as a warning only.
    if (linkLog.find("Entry point not found") != std::string::npos) {
        result.messages = source.name + ": entry point '" + source.entryPoint + "' not found\n";
        return result;
    }
    if (!linked) {
        result.messages = std::string(shader.getInfoLog()) + linkLog;
        return result;
    }
    std::vector<unsigned> spirv;
    spv::SpvBuildLogger logger;
    glslang::SpvOptions options;
    options.disableOptimizer = false; // HLSL needs the legalisation passes
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &logger, &options);
    // An empty module means SPIR-V generation failed; the logger's messages are appended.
    if (spirv.empty()) {
        result.messages = source.name + ": SPIR-V generation failed\n" + logger.getAllMessages();
        return result;
    }
    result.code.stage = stage;
    // The first try keeps constant buffers as blocks. Only a failure whose message contains
    // "cannot be expressed" is retried flattened; any other failure, or a failing retry, reports
    // both tries' messages prefixed with the source name.
    if (!crossCompile(spirv, stage, false, result.code, result.messages)) {
        // Direct3D packs a vector into the rest of a 16-byte row after a scalar, which no GLSL 330
        // block layout can express; such programs read their constants from plain vec4 arrays.
        result.code = ShaderCode{};
        // The reset above drops resource entries the failed pass recorded, so the stage has to be
        // set again.
        result.code.stage = stage;
        std::string flatMessages;
        if (result.messages.find("cannot be expressed") == std::string::npos ||
            !crossCompile(spirv, stage, true, result.code, flatMessages)) {
            result.messages = source.name + ": " + result.messages + flatMessages;
            return result;
        }
    }
    // On success the parse log is returned as warnings, which D3DCompile hands back only when it
    // is not empty.
    result.messages = shader.getInfoLog();
    result.ok = true;
    return result;
}

} // namespace orvix::gfx
