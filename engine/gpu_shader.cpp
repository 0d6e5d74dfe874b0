// mvGpuShader: compiling, linking and feeding GLSL programs.
#include "engine/gpu_shader.h"

#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace Murvane_nsp {

namespace {

// Fetches the info log of a shader (isProgram false) or a program. GL counts the terminating zero
// in the length, so 0 or 1 means an empty log. The buffer gets one extra zero so the text is
// terminated even at full length.
std::string shaderLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// Thread-local because a GL program is made current per thread; the destructor clears it so
// getBound never hands out a deleted shader.
thread_local mvGpuShader* tBoundShader = nullptr;

} // namespace

// The program is created in the context current now; a zero id means creation failed, which
// createGPUShader checks.
mvGpuShader::mvGpuShader(const std::string& name)
    : name_(name)
{
    program_ = glCreateProgram();
}

mvGpuShader::~mvGpuShader()
{
    if (tBoundShader == this)
        tBoundShader = nullptr;
    if (vertexStage_)
        glDeleteShader(vertexStage_);
    if (pixelStage_)
        glDeleteShader(pixelStage_);
    if (program_)
        glDeleteProgram(program_);
}

int mvGpuShader::compileStage(unsigned type, const char* source, int length, unsigned& stage, std::string& log)
{
    log.clear();
    if (!program_ || !source) {
        log = "no GLSL program object or no source";
        return MV_FAILED;
    }
    // Reloading a stage detaches and deletes the old object first, so the program never links
    // against both the old and the new code.
    if (stage) {
        glDetachShader(program_, stage);
        glDeleteShader(stage);
    }
    stage = glCreateShader(type);
    // The length given counts the terminating zero, which GLSL does not take.
    GLint sourceLength
        = length > 0 ? static_cast<GLint>(strnlen(source, static_cast<std::size_t>(length))) : static_cast<GLint>(std::strlen(source));
    glShaderSource(stage, 1, &source, &sourceLength);
    glCompileShader(stage);
    GLint compiled = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
    log = shaderLog(stage, false);
    // A stage that fails to compile stays in `stage` unattached and is deleted by the next load or
    // by the destructor.
    if (!compiled) {
        if (log.empty())
            log = "compilation failed without a log";
        return MV_FAILED;
    }
    glAttachShader(program_, stage);
    return MV_OK;
}

// A new vertex stage invalidates the link and the looked-up locations. They come back only when
// loadPixelShaderFromMemory links again, so the vertex stage must be loaded first.
int mvGpuShader::loadVertexShaderFromMemory(const char* source, int length)
{
    linked_ = false;
    uniformLocations_.clear();
    tangentLocation_ = -1;
    return compileStage(GL_VERTEX_SHADER, source, length, vertexStage_, vertexLog_);
}

int mvGpuShader::loadPixelShaderFromMemory(const char* source, int length)
{
    linked_ = false;
    if (compileStage(GL_FRAGMENT_SHADER, source, length, pixelStage_, pixelLog_) != MV_OK)
        return MV_FAILED;
    // Links the stages attached now; a link failure replaces the pixel compile log with the
    // program log.
    glLinkProgram(program_);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        pixelLog_ = shaderLog(program_, true);
        if (pixelLog_.empty())
            pixelLog_ = "link failed without a log";
        return MV_FAILED;
    }
    linked_ = true;
    readLocations();
    return MV_OK;
}

// Builds the name-to-location table once per link. An active uniform "lights[0]" is stored as
// "lights", and glGetUniformLocation on the plain name returns element 0's location. Built-in
// "gl_" uniforms are skipped.
void mvGpuShader::readLocations()
{
    uniformLocations_.clear();
    GLint count = 0, longest = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name(static_cast<std::size_t>(std::max(longest, 1)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type, name.data());
        std::string uniform(name.data(), static_cast<std::size_t>(length));
        // Arrays are listed as "name[0]"; callers set them by their plain name.
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
            uniform.resize(uniform.size() - 3);
        if (uniform.rfind("gl_", 0) == 0)
            continue;
        const GLint location = glGetUniformLocation(program_, uniform.c_str());
        if (location >= 0)
            uniformLocations_.emplace(std::move(uniform), location);
    }
    tangentLocation_ = glGetAttribLocation(program_, "tangent");
}

// Returns -1 before linking or for unknown names, which makes every setter a no-op. The
// transparent comparator looks up the string_view without building a std::string.
int mvGpuShader::uniformLocation(const char* name) const
{
    if (!linked_ || !name)
        return -1;
    auto it = uniformLocations_.find(std::string_view(name));
    return it == uniformLocations_.end() ? -1 : it->second;
}

// An unlinked program is not made current, so the previous program and tBoundShader stay as they
// were.
void mvGpuShader::bind()
{
    if (!linked_)
        return;
    glUseProgram(program_);
    tBoundShader = this;
}

void mvGpuShader::unbind() { unbindAll(); }

void mvGpuShader::unbindAll()
{
    glUseProgram(0);
    tBoundShader = nullptr;
}

mvGpuShader* mvGpuShader::getBound() { return tBoundShader; }

// glUniform writes to the program current on this thread, so this shader must be bound first; the
// location comes from this shader's own table.
void mvGpuShader::setUniform1f(const char* name, float value)
{
    if (const int location = uniformLocation(name); location >= 0)
        glUniform1f(location, value);
}

void mvGpuShader::setUniform2f(const char* name, float x, float y)
{
    if (const int location = uniformLocation(name); location >= 0)
        glUniform2f(location, x, y);
}

void mvGpuShader::setUniform1i(const char* name, int value)
{
    if (const int location = uniformLocation(name); location >= 0)
        glUniform1i(location, value);
}

} // namespace Murvane_nsp
