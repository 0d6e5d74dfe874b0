// mvGpuShader: a GLSL program of one vertex and one pixel (fragment) stage.
// Loading the pixel stage links the program; each stage keeps its log.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace Murvane_nsp {

class mvGpuShader {
public:
    explicit mvGpuShader(const std::string& name);
    ~mvGpuShader();
    mvGpuShader(const mvGpuShader&) = delete;
    mvGpuShader& operator=(const mvGpuShader&) = delete;

    const std::string& getName() const { return name_; }

    // length counts the terminating zero (0 = up to the zero). MV_OK or
    // MV_FAILED; after a failure the stage's log says why.
    int loadVertexShaderFromMemory(const char* source, int length);
    // Compiles and links with the vertex stage; a link error lands in the pixel log.
    int loadPixelShaderFromMemory(const char* source, int length);
    const char* getVertexShaderLog() const { return vertexLog_.c_str(); }
    const char* getPixelShaderLog() const { return pixelLog_.c_str(); }
    bool isLinked() const { return linked_; }

    void bind();
    void unbind();
    // Makes no program current (fixed-function drawing).
    static void unbindAll();
    // The shader bound on this thread by bind, or null.
    static mvGpuShader* getBound();

    // Uniforms of the bound program; unknown names are ignored. Locations
    // are looked up once at link time, never while drawing.
    void setUniform1f(const char* name, float value);
    void setUniform2f(const char* name, float x, float y);
    void setUniform1i(const char* name, int value);
    // Location of the vertex attribute "tangent" (-1 when the program has none).
    int getTangentLocation() const { return tangentLocation_; }
    unsigned getProgramId() const { return program_; }

private:
    int compileStage(unsigned type, const char* source, int length, unsigned& stage, std::string& log);
    void readLocations();
    int uniformLocation(const char* name) const;

    std::string name_;
    unsigned program_ = 0;
    unsigned vertexStage_ = 0;
    unsigned pixelStage_ = 0;
    bool linked_ = false;
    std::string vertexLog_;
    std::string pixelLog_;
    std::map<std::string, int, std::less<>> uniformLocations_;
    int tangentLocation_ = -1;
};

} // namespace Murvane_nsp
