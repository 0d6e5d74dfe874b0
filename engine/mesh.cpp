// mvMesh: builders, normals, tangents, buffer objects and drawing.
#include "engine/mesh.h"

#include "engine/gpu_shader.h"
#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Murvane_nsp {

namespace {

constexpr float kPi = 3.14159265358979f;

mvVertex makeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    // Every vertex starts opaque white with tangent +x; finishBuild overwrites the colour and
    // computeTangentSpace overwrites the tangent.
    return mvVertex {{x, y, z}, {nx, ny, nz}, {1.0f, 1.0f, 1.0f, 1.0f}, {u, v}, {1.0f, 0.0f, 0.0f}};
}

// w = 1 marks a point.
mvVector4 positionOf(const mvVertex& v) { return {v.position[0], v.position[1], v.position[2], 1.0f}; }

// Grid of (a+1) x (b+1) vertices from `origin` along the edges `du` and `dv`,
// two counter-clockwise triangles per cell seen from the side `normal` points to.
void appendGrid(std::vector<mvVertex>& vertices, std::vector<std::uint32_t>& indices, const mvVector4& origin, const mvVector4& du,
    const mvVector4& dv, const mvVector4& normal, int a, int b)
{
    // Vertices are appended to shared vectors, and buildBox calls this six times, so the indices
    // must be offset by the count already present.
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (int j = 0; j <= b; ++j)
        for (int i = 0; i <= a; ++i) {
            // s and t run from 0 to 1 and serve both as the position parameters and as the texture
            // coordinates. a and b must be at least 1, which every caller ensures.
            float s = static_cast<float>(i) / a, t = static_cast<float>(j) / b;
            mvVector4 p = origin + du * s + dv * t;
            vertices.push_back(makeVertex(p.x, p.y, p.z, normal.x, normal.y, normal.z, s, t));
        }
    // The winding is flipped when du×dv points away from the normal. For the plane, du = (w,0,0)
    // and dv = (0,0,-d) give du×dv = (0, wd, 0), which points along +y, so there is no flip.
    const bool flip = dot3(cross3(du, dv), normal) < 0.0f;
    for (int j = 0; j < b; ++j)
        for (int i = 0; i < a; ++i) {
            // Vertices are in rows of a+1: i0 is the cell's corner, i1 is next along du, i2 is
            // next along dv and i3 is diagonal.
            std::uint32_t i0 = base + static_cast<std::uint32_t>(j * (a + 1) + i);
            std::uint32_t i1 = i0 + 1, i2 = i0 + static_cast<std::uint32_t>(a + 1), i3 = i2 + 1;
            if (flip)
                indices.insert(indices.end(), {i0, i2, i1, i1, i2, i3});
            else
                indices.insert(indices.end(), {i0, i1, i2, i1, i3, i2});
        }
}

} // namespace

mvMesh::mvMesh(const std::string& name, Kind kind)
    : mvNode(kind, name)
{
    // Position, colour, normal and first texture coordinates are sent by default; tangents stay
    // off until enabled.
    for (int attribute : {MV_ATTRIB_POSITION, MV_ATTRIB_COLOR, MV_ATTRIB_NORMAL, MV_ATTRIB_TEXCOORD0})
        setRenderedAttribute(attribute, true);
}

mvMesh::~mvMesh() { releaseBuffers(); }

void mvMesh::releaseBuffers()
{
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
    // 0 means no buffer, so uploadIfNeeded will generate new ones.
    vertexBuffer_ = indexBuffer_ = 0;
}

void mvMesh::finishBuild()
{
    // The count is saved here because the CPU vertices may be freed on upload, and getVertexCount
    // must still report it.
    vertexCount_ = vertices_.size();
    // This applies the colour from setVertexColor even when it was set before building.
    for (mvVertex& v : vertices_)
        std::copy_n(vertexColor_, 4, v.color);
    buffersDirty_ = true;
    computeBounds();
}

void mvMesh::buildPlane(float width, float depth, int segmentsX, int segmentsZ)
{
    vertices_.clear();
    indices_.clear();
    // At least one segment each way keeps appendGrid from dividing by zero.
    segmentsX = std::max(segmentsX, 1);
    segmentsZ = std::max(segmentsZ, 1);
    // The grid starts at the near-left corner, with u growing along +x and v toward -z.
    appendGrid(vertices_, indices_, {-width / 2, 0.0f, depth / 2, 1.0f}, {width, 0.0f, 0.0f}, {0.0f, 0.0f, -depth}, {0.0f, 1.0f, 0.0f},
        segmentsX, segmentsZ);
    finishBuild();
}

void mvMesh::buildSphere(float radius, int segmentsAround, int segmentsUp)
{
    vertices_.clear();
    indices_.clear();
    // At least 3 segments around and 2 up make the smallest closed solid.
    segmentsAround = std::max(segmentsAround, 3);
    segmentsUp = std::max(segmentsUp, 2);
    for (int j = 0; j <= segmentsUp; ++j) {
        float v = static_cast<float>(j) / segmentsUp;
        float phi = v * kPi; // from the south pole up
        // y goes from -1 at j = 0 to +1 at the top, and the ring radius sin(phi) is 0 at both
        // poles.
        float y = -std::cos(phi), ring = std::sin(phi);
        // i reaches segmentsAround, so the seam column is duplicated and u can run from 0 to 1
        // without wrapping.
        for (int i = 0; i <= segmentsAround; ++i) {
            float u = static_cast<float>(i) / segmentsAround;
            float theta = u * 2.0f * kPi;
            float x = ring * std::cos(theta), z = -ring * std::sin(theta);
            // The unit direction (x, y, z) also serves as the normal.
            vertices_.push_back(makeVertex(radius * x, radius * y, radius * z, x, y, z, u, v));
        }
    }
    for (int j = 0; j < segmentsUp; ++j)
        for (int i = 0; i < segmentsAround; ++i) {
            auto i0 = static_cast<std::uint32_t>(j * (segmentsAround + 1) + i);
            std::uint32_t i1 = i0 + 1, i2 = i0 + static_cast<std::uint32_t>(segmentsAround + 1), i3 = i2 + 1;
            // Ring 0 is all one point at the south pole, so i0 and i1 coincide and the first
            // triangle would be degenerate. In the top row, i2 and i3 sit at the north pole. For
            // example, segmentsUp = 2 gives 2·segmentsAround triangles in all.
            if (j > 0)
                indices_.insert(indices_.end(), {i0, i1, i3});
            if (j < segmentsUp - 1)
                indices_.insert(indices_.end(), {i0, i3, i2});
        }
    finishBuild();
}

void mvMesh::buildBox(float width, float height, float depth, int segmentsX, int segmentsY, int segmentsZ)
{
    vertices_.clear();
    indices_.clear();
    float hx = width / 2, hy = height / 2, hz = depth / 2;
    // The six faces share no vertices, so each corner appears three times with a different face
    // normal and keeps a hard edge.
    int sx = std::max(segmentsX, 1), sy = std::max(segmentsY, 1), sz = std::max(segmentsZ, 1);
    appendGrid(vertices_, indices_, {-hx, -hy, hz, 1}, {width, 0, 0}, {0, height, 0}, {0, 0, 1}, sx, sy); // front
    appendGrid(vertices_, indices_, {hx, -hy, -hz, 1}, {-width, 0, 0}, {0, height, 0}, {0, 0, -1}, sx, sy); // back
    appendGrid(vertices_, indices_, {hx, -hy, hz, 1}, {0, 0, -depth}, {0, height, 0}, {1, 0, 0}, sz, sy); // right
    appendGrid(vertices_, indices_, {-hx, -hy, -hz, 1}, {0, 0, depth}, {0, height, 0}, {-1, 0, 0}, sz, sy); // left
    appendGrid(vertices_, indices_, {-hx, hy, hz, 1}, {width, 0, 0}, {0, 0, -depth}, {0, 1, 0}, sx, sz); // top
    appendGrid(vertices_, indices_, {-hx, -hy, -hz, 1}, {width, 0, 0}, {0, 0, depth}, {0, -1, 0}, sx, sz); // bottom
    finishBuild();
}

void mvMesh::computeNormals()
{
    if (vertices_.empty())
        return;
    std::vector<mvVector4> sums(vertices_.size());
    // A trailing incomplete triple of indices is ignored.
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t* tri = &indices_[t];
        // The normal is not normalised: its length is twice the triangle's area, so larger faces
        // weigh more in the mean.
        mvVector4 n = cross3(
            positionOf(vertices_[tri[1]]) - positionOf(vertices_[tri[0]]), positionOf(vertices_[tri[2]]) - positionOf(vertices_[tri[0]]));
        // Vertices that share a position but not an index, such as the sphere seam and box
        // corners, are summed separately and keep their seam.
        for (int k = 0; k < 3; ++k)
            sums[tri[k]] = sums[tri[k]] + n;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        // A vertex used by no triangle gets a zero normal.
        mvVector4 n = normalize3(sums[i]);
        vertices_[i].normal[0] = n.x;
        vertices_[i].normal[1] = n.y;
        vertices_[i].normal[2] = n.z;
    }
    buffersDirty_ = true;
}

void mvMesh::computeFaceNormals()
{
    if (vertices_.empty())
        return;
    // Each triangle gets three new vertex copies, so the vertex count becomes the index count.
    std::vector<mvVertex> flat;
    flat.reserve(indices_.size());
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        mvVertex a = vertices_[indices_[t]], b = vertices_[indices_[t + 1]], c = vertices_[indices_[t + 2]];
        mvVector4 n = normalize3(cross3(positionOf(b) - positionOf(a), positionOf(c) - positionOf(a)));
        for (mvVertex* v : {&a, &b, &c}) {
            v->normal[0] = n.x;
            v->normal[1] = n.y;
            v->normal[2] = n.z;
            flat.push_back(*v);
        }
    }
    vertices_ = std::move(flat);
    // Indices become 0, 1, 2, …, one per copied vertex.
    for (std::size_t i = 0; i < indices_.size(); ++i)
        indices_[i] = static_cast<std::uint32_t>(i);
    vertexCount_ = vertices_.size();
    buffersDirty_ = true;
}

void mvMesh::computeTangentSpace()
{
    if (vertices_.empty())
        return;
    std::vector<mvVector4> sums(vertices_.size());
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const mvVertex& a = vertices_[indices_[t]];
        const mvVertex& b = vertices_[indices_[t + 1]];
        const mvVertex& c = vertices_[indices_[t + 2]];
        mvVector4 e1 = positionOf(b) - positionOf(a), e2 = positionOf(c) - positionOf(a);
        float du1 = b.texCoord[0] - a.texCoord[0], dv1 = b.texCoord[1] - a.texCoord[1];
        float du2 = c.texCoord[0] - a.texCoord[0], dv2 = c.texCoord[1] - a.texCoord[1];
        // This is the determinant of the uv edge matrix; a triangle with degenerate texture
        // coordinates adds no tangent.
        float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-12f)
            continue;
        // This solves e1 = T·du1 + B·dv1 and e2 = T·du2 + B·dv2 for T. For example, e1 = (1,0,0)
        // with uv step (1,0) and e2 = (0,1,0) with step (0,1) give det = 1 and T = (1,0,0).
        mvVector4 tangent = (e1 * dv2 - e2 * dv1) * (1.0f / det);
        for (int k = 0; k < 3; ++k)
            sums[indices_[t + k]] = sums[indices_[t + k]] + tangent;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        mvVector4 n(vertices_[i].normal[0], vertices_[i].normal[1], vertices_[i].normal[2]);
        // Gram-Schmidt: tangent perpendicular to the normal.
        mvVector4 t = normalize3(sums[i] - n * dot3(n, sums[i]));
        // When no usable tangent remains, any perpendicular is taken by crossing the normal with
        // y, or with x if the normal is near ±y.
        if (length3(t) == 0.0f)
            t = normalize3(cross3(n, std::fabs(n.y) < 0.9f ? mvVector4(0, 1, 0) : mvVector4(1, 0, 0)));
        vertices_[i].tangent[0] = t.x;
        vertices_[i].tangent[1] = t.y;
        vertices_[i].tangent[2] = t.z;
    }
    buffersDirty_ = true;
}

// Either of the two flags keeps the copy; all other flag bits are ignored.
void mvMesh::initOriginalVertexData(int flags) { keepCpuCopy_ = (flags & (MV_VERTEX_DATA_POSITIONS | MV_VERTEX_DATA_NORMALS)) != 0; }

void mvMesh::setRenderedAttribute(int attribute, bool on)
{
    // The attribute is a bit index into a 32-bit mask; out-of-range values are ignored.
    if (attribute < 0 || attribute >= 32)
        return;
    if (on)
        renderedAttributes_ |= 1u << attribute;
    else
        renderedAttributes_ &= ~(1u << attribute);
}

bool mvMesh::isAttributeRendered(int attribute) const
{
    return attribute >= 0 && attribute < 32 && (renderedAttributes_ & (1u << attribute)) != 0;
}

void mvMesh::setOption(int option, bool on)
{
    // Only this option is handled; any other value does nothing.
    if (option == MV_MESH_STATIC_BUFFERS) {
        staticBuffers_ = on;
        buffersDirty_ = true;
        if (!on)
            releaseBuffers();
    }
}

void mvMesh::setTextureTiling(float u, float v)
{
    // This multiplies the current coordinates, so calls compound: tiling 2 and then 3 repeats 6
    // times.
    for (mvVertex& vertex : vertices_) {
        vertex.texCoord[0] *= u;
        vertex.texCoord[1] *= v;
    }
    buffersDirty_ = true;
}

void mvMesh::setVertexColor(float r, float g, float b, float a)
{
    // The colour is stored so later builds use it, and so draw uses it when colours are not sent.
    const float color[4] = {r, g, b, a};
    std::copy_n(color, 4, vertexColor_);
    for (mvVertex& v : vertices_)
        std::copy_n(color, 4, v.color);
    buffersDirty_ = true;
}

bool mvMesh::getVertexPosition(std::size_t index, mvVector4& position) const
{
    if (index >= vertices_.size())
        return false;
    position = positionOf(vertices_[index]);
    return true;
}

bool mvMesh::setVertexPosition(std::size_t index, float x, float y, float z)
{
    if (index >= vertices_.size())
        return false;
    vertices_[index].position[0] = x;
    vertices_[index].position[1] = y;
    vertices_[index].position[2] = z;
    buffersDirty_ = true;
    return true;
}

void mvMesh::computeBounds()
{
    // Bounds are in world space, offset by the tripod position only.
    const mvVector4& p = getTripod()->getPosition();
    if (vertices_.empty()) {
        // With no vertices, the bounds keep their old values and the base node update runs
        // instead.
        mvNode::update(0.0f);
        return;
    }
    mvVector4 lo = positionOf(vertices_[0]), hi = lo;
    for (const mvVertex& v : vertices_) {
        lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2]), 1.0f};
        hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2]), 1.0f};
    }
    bounds_.min = lo + p;
    bounds_.max = hi + p;
    // The centre is the box midpoint and the radius is half its diagonal; for example, a unit cube
    // at the origin gives radius √3 ≈ 1.732.
    bounds_.center = (bounds_.min + bounds_.max) * 0.5f;
    bounds_.center.w = 1.0f;
    bounds_.radius = length3(bounds_.max - bounds_.center);
}

void mvMesh::update(float /*seconds*/)
{
    const mvVector4& p = getTripod()->getPosition();
    // Only the position feeds the model matrix.
    model_ = mvMatrix4::translation(p.x, p.y, p.z);
    // A zero radius means the bounds were never computed, so they are recomputed on each update
    // until they have size.
    if (isEventOn(MV_EVENT_UPDATE_BOUNDS) || bounds_.radius == 0.0f)
        computeBounds();
    // Dynamic vertices force a re-upload on every update.
    if (isEventOn(MV_EVENT_DYNAMIC_VERTICES))
        buffersDirty_ = true;
}

void mvMesh::uploadIfNeeded()
{
    // Once the CPU copy is freed, vertices_ is empty and no further upload happens.
    if (!staticBuffers_ || !buffersDirty_ || vertices_.empty())
        return;
    if (!vertexBuffer_)
        glGenBuffers(1, &vertexBuffer_);
    if (!indexBuffer_)
        glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // glBufferData reallocates the whole buffer on every upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(mvVertex)), vertices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(
        GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(), GL_STATIC_DRAW);
    buffersDirty_ = false;
    // Once the copy is freed, getVertexPosition returns false and the normal and tangent
    // computations return early.
    if (!keepCpuCopy_) {
        vertices_.clear();
        vertices_.shrink_to_fit();
    }
}

void mvMesh::draw(bool positionsOnly)
{
    uploadIfNeeded();
    // Without a buffer, drawing reads client-side arrays straight from vertices_.
    const bool useBuffers = staticBuffers_ && vertexBuffer_ != 0;
    if (!useBuffers && vertices_.empty())
        return;
    // With buffers, the base is null, so each offsetof value becomes a byte offset into the bound
    // buffer; otherwise it is a real address.
    const auto* base = useBuffers ? static_cast<const char*>(nullptr) : reinterpret_cast<const char*>(vertices_.data());
    const auto stride = static_cast<GLsizei>(sizeof(mvVertex));
    // Binding 0 is needed for the client-array path, or the pointers would be read as offsets into
    // a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, useBuffers ? vertexBuffer_ : 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, useBuffers ? indexBuffer_ : 0);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(mvVertex, position));
    const bool normals = !positionsOnly && isAttributeRendered(MV_ATTRIB_NORMAL);
    const bool colors = !positionsOnly && isAttributeRendered(MV_ATTRIB_COLOR);
    const bool texCoords = !positionsOnly && isAttributeRendered(MV_ATTRIB_TEXCOORD0);
    // Tangents are sent only when a shader is bound and reports a location; -1 means none.
    GLint tangentLocation = -1;
    if (!positionsOnly && isAttributeRendered(MV_ATTRIB_TANGENT))
        if (const mvGpuShader* shader = mvGpuShader::getBound())
            tangentLocation = shader->getTangentLocation();
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + offsetof(mvVertex, normal));
    }
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, base + offsetof(mvVertex, color));
    } else {
        // Without per-vertex colours, the whole mesh is drawn in vertexColor_.
        glColor4fv(vertexColor_);
    }
    if (texCoords) {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(mvVertex, texCoord));
    }
    if (tangentLocation >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(tangentLocation));
        glVertexAttribPointer(static_cast<GLuint>(tangentLocation), 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(mvVertex, tangent));
    }

    const void* indexBase = useBuffers ? nullptr : indices_.data();
    // indices_ is never freed with the vertex copy, so the count stays right after upload.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, indexBase);

    // The arrays are disabled and the buffers unbound so the next draw does not read this mesh's
    // pointers.
    if (tangentLocation >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(tangentLocation));
    if (texCoords)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colors)
        glDisableClientState(GL_COLOR_ARRAY);
    if (normals)
        glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace Murvane_nsp
