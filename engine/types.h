// The engine's numbered constants: render states, blend factors, depth
// functions, matrix modes, node events, vertex attributes, mesh options and
// the return code of its loading calls.
#pragma once

namespace Murvane_nsp {

enum MV_RETURN_CODE { MV_OK = 0, MV_FAILED = 1 };

// Numbers of mvRenderer::enableState / disableState and the materials'
// setRenderingState.
enum MV_RENDER_STATE {
    MV_STATE_DITHER = 1,
    MV_STATE_LIGHTING = 2,
    MV_STATE_TEXTURE_2D = 8,
    // Texture unit 0 holds the shadow map: materials drawn by their main
    // shader bind their textures from unit 1 on.
    MV_STATE_SHADOW_MAP_UNIT = 10,
    MV_STATE_CULL_BACK_FACES = 17,
    MV_STATE_DEPTH_TEST = 18,
    MV_STATE_DEPTH_WRITE = 19,
    MV_STATE_BLEND = 21,
    MV_STATE_NORMALIZE = 25,
    MV_STATE_ALPHA_TEST = 30,
    MV_STATE_FOG = 38,
    MV_STATE_MULTISAMPLE = 40,
};

// (8, 9) blends by the source colour itself: bright channels cover what is
// below and dark ones let it show (the progress bar over its back quad).
enum MV_BLEND_FACTOR {
    MV_BLEND_ZERO = 0,
    MV_BLEND_ONE = 1,
    MV_BLEND_SRC_ALPHA = 2,
    MV_BLEND_ONE_MINUS_DST_COLOR = 3,
    MV_BLEND_ONE_MINUS_DST_ALPHA = 4,
    MV_BLEND_ONE_MINUS_SRC_ALPHA = 5,
    MV_BLEND_DST_COLOR = 6,
    MV_BLEND_DST_ALPHA = 7,
    MV_BLEND_SRC_COLOR = 8,
    MV_BLEND_ONE_MINUS_SRC_COLOR = 9,
};

enum MV_DEPTH_FUNC {
    MV_DEPTH_NEVER = 0,
    MV_DEPTH_ALWAYS = 1,
    MV_DEPTH_LESS = 2,
    MV_DEPTH_EQUAL = 3,
    MV_DEPTH_GREATER = 4,
    // Passes at the stored depth: the lit pass adds onto the visible surface.
    MV_DEPTH_LEQUAL = 5,
    MV_DEPTH_GEQUAL = 6,
    MV_DEPTH_NOTEQUAL = 7,
};

enum MV_MATRIX_MODE { MV_MATRIX_PROJECTION = 2, MV_MATRIX_MODELVIEW = 3, MV_MATRIX_TEXTURE = 4 };

enum MV_POLYGON_FACE { MV_FACE_FRONT = 0, MV_FACE_BACK = 1, MV_FACE_FRONT_AND_BACK = 2 };
enum MV_POLYGON_MODE { MV_POLYGON_POINT = 0, MV_POLYGON_LINE = 1, MV_POLYGON_FILL = 2 };

// Node events (mvNode::notifyEvent).
enum MV_EVENT {
    MV_EVENT_VISIBLE = 5,
    // Meshes: re-sort transparent faces every update.
    MV_EVENT_SORT_FACES = 9,
    // Meshes: recompute the bounding volume every update.
    MV_EVENT_UPDATE_BOUNDS = 18,
    // Meshes: re-upload the vertex data every frame (dynamic geometry).
    MV_EVENT_DYNAMIC_VERTICES = 19,
    // Cameras: what applyToRenderer loads.
    MV_EVENT_APPLY_VIEWPORT = 29,
    MV_EVENT_APPLY_PROJECTION = 30,
    MV_EVENT_APPLY_VIEW = 31,
};

// Vertex attribute sets of a mesh (mvMesh::setRenderedAttribute).
enum MV_VERTEX_ATTRIBUTE {
    MV_ATTRIB_POSITION = 0,
    MV_ATTRIB_COLOR = 1,
    MV_ATTRIB_NORMAL = 2,
    MV_ATTRIB_TEXCOORD0 = 3,
    MV_ATTRIB_TEXCOORD1 = 4,
    MV_ATTRIB_TANGENT = 11,
};

// Mesh options (mvMesh::setOption).
enum MV_MESH_OPTION {
    // Keep the vertices in buffer objects on the GPU, uploaded once.
    MV_MESH_STATIC_BUFFERS = 10,
};

// Flags of mvMesh::initOriginalVertexData: which arrays to keep a pristine copy of.
enum MV_VERTEX_DATA_FLAGS { MV_VERTEX_DATA_POSITIONS = 2, MV_VERTEX_DATA_NORMALS = 16 };

// Scene render passes: which of a material's shaders draws.
enum MV_RENDER_PASS { MV_PASS_MAIN = 1, MV_PASS_AMBIENT = 2 };

// GPU shader slots of a material.
enum MV_SHADER_TYPE { MV_SHADER_MAIN = 0, MV_SHADER_AMBIENT = 1 };

} // namespace Murvane_nsp
