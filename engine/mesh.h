// mvMesh: a triangle mesh node. Built by the plane, sphere and box builders,
// it computes normals and tangents, keeps its vertices in buffer objects
// (uploaded once, option MV_MESH_STATIC_BUFFERS) and draws with its material.
#pragma once

#include "engine/node.h"

#include <cstdint>
#include <vector>

namespace Murvane_nsp {

class mvMaterial;

struct mvVertex {
    float position[3];
    float normal[3];
    float color[4];
    float texCoord[2];
    float tangent[3];
};

class mvMesh : public mvNode {
public:
    explicit mvMesh(const std::string& name, Kind kind = MV_NODE_MESH);
    ~mvMesh() override;

    // Horizontal plane (normal +y) centred on the origin.
    void buildPlane(float width, float depth, int segmentsX, int segmentsZ);
    void buildSphere(float radius, int segmentsAround = 100, int segmentsUp = 100);
    void buildBox(float width, float height, float depth, int segmentsX = 1, int segmentsY = 1, int segmentsZ = 1);
    // Smooth vertex normals: the mean of the normals of the faces sharing a vertex.
    void computeNormals();
    // Flat shading: every triangle gets its own vertices carrying its face normal.
    void computeFaceNormals();
    // Per-vertex tangents along the texture's u direction.
    void computeTangentSpace();
    // Keeps a CPU copy of the vertex data after it went into buffer objects
    // (flags: MV_VERTEX_DATA_*); without it the copy is freed on upload.
    void initOriginalVertexData(int flags);
    void setRenderedAttribute(int attribute, bool on);
    bool isAttributeRendered(int attribute) const;
    void setOption(int option, bool on);
    // Scales the texture coordinates: the texture repeats u x v times.
    void setTextureTiling(float u, float v);
    // Colour of every vertex, and the drawing colour when attribute 1 is off.
    void setVertexColor(float r, float g, float b, float a);
    void setMaterial(mvMaterial* material) { material_ = material; }
    mvMaterial* getMaterial() const { return material_; }

    std::size_t getVertexCount() const { return vertexCount_; }
    std::size_t getTriangleCount() const { return indices_.size() / 3; }
    // False when the index is out of range or the CPU copy was freed.
    bool getVertexPosition(std::size_t index, mvVector4& position) const;
    bool setVertexPosition(std::size_t index, float x, float y, float z);

    // Model matrix from the tripod's position; bounds when asked.
    void update(float seconds) override;
    const mvMatrix4& getModelMatrix() const { return model_; }
    // Draws the triangles under the current matrices and shader; with
    // positionsOnly no other attribute is sent (depth passes).
    void draw(bool positionsOnly);

protected:
    // After a builder filled vertices_ and indices_: colours, bounds, upload.
    void finishBuild();

    std::vector<mvVertex> vertices_;
    std::vector<std::uint32_t> indices_;

private:
    void computeBounds();
    void uploadIfNeeded();
    void releaseBuffers();

    std::size_t vertexCount_ = 0;
    mvMaterial* material_ = nullptr;
    mvMatrix4 model_ = mvMatrix4::identity();
    float vertexColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    unsigned renderedAttributes_ = 0;
    bool staticBuffers_ = false;
    bool keepCpuCopy_ = false;
    bool buffersDirty_ = true;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
};

} // namespace Murvane_nsp
