// mvGpuShader: compiling, linking and feeding GLSL programs.
#include "engine/gpu_shader.h"

#include "engine/types.h"

#include <GL/glew.h>
#include <cstring>
#include <vector>

namespace Murvane_nsp {

namespace {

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

} // namespace

mvGpuShader::mvGpuShader(const std::string& name)
    : name_(name)
{
    program_ = glCreateProgram();
}

mvGpuShader::~mvGpuShader()
{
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
    if (stage) {
        glDetachShader(program_, stage);
        glDeleteShader(stage);
    }
    stage = glCreateShader(type);
    // The length given counts the terminating zero, which GLSL does not take.
    GLint sourceLength = length > 0 ? static_cast<GLint>(strnlen(source, static_cast<std::size_t>(length))) : static_cast<GLint>(std::strlen(source));
    glShaderSource(stage, 1, &source, &sourceLength);
    glCompileShader(stage);
    GLint compiled = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
    log = shaderLog(stage, false);
    if (!compiled) {
        if (log.empty())
            log = "compilation failed without a log";
        return MV_FAILED;
    }
    glAttachShader(program_, stage);
    return MV_OK;
}

int mvGpuShader::loadVertexShaderFromMemory(const char* source, int length)
{
    linked_ = false;
    return compileStage(GL_VERTEX_SHADER, source, length, vertexStage_, vertexLog_);
}

int mvGpuShader::loadPixelShaderFromMemory(const char* source, int length)
{
    linked_ = false;
    if (compileStage(GL_FRAGMENT_SHADER, source, length, pixelStage_, pixelLog_) != MV_OK)
        return MV_FAILED;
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
    return MV_OK;
}

void mvGpuShader::bind()
{
    if (linked_)
        glUseProgram(program_);
}

void mvGpuShader::unbind()
{
    glUseProgram(0);
}

void mvGpuShader::setUniform1f(const char* name, float value)
{
    GLint location = linked_ ? glGetUniformLocation(program_, name) : -1;
    if (location >= 0)
        glUniform1f(location, value);
}

void mvGpuShader::setUniform2f(const char* name, float x, float y)
{
    GLint location = linked_ ? glGetUniformLocation(program_, name) : -1;
    if (location >= 0)
        glUniform2f(location, x, y);
}

void mvGpuShader::setUniform1i(const char* name, int value)
{
    GLint location = linked_ ? glGetUniformLocation(program_, name) : -1;
    if (location >= 0)
        glUniform1i(location, value);
}

int mvGpuShader::getAttributeLocation(const char* name) const
{
    return linked_ ? glGetAttribLocation(program_, name) : -1;
}

} // namespace Murvane_nsp
