// mvRenderTarget on framebuffer objects.
#include "engine/render_target.h"

#include "engine/trace_mgr.h"
#include "engine/types.h"

#include <GL/glew.h>

namespace Murvane_nsp {

mvRenderTarget::~mvRenderTarget() { release(); }

void mvRenderTarget::release()
{
    // Each GL name is deleted only when nonzero, so release does nothing to an empty or already
    // released target.
    if (depthBuffer_)
        glDeleteRenderbuffers(1, &depthBuffer_);
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    depthBuffer_ = framebuffer_ = 0;
    texture_.reset();
}

bool mvRenderTarget::finishFramebuffer()
{
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The status is read while the new frame buffer is bound; unbinding afterwards leaves drawing
    // on the window until activate.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    mvTraceMgr::getInstance()->logTrace(MV_TRACE_ERROR, "Render target %s incomplete (status 0x%x).", name_.c_str(), status);
    // An incomplete target is torn down, so getTarget(0) returns null after this failure.
    release();
    return false;
}

int mvRenderTarget::createColorTarget(const char* name, int width, int height, int channels, int precision, int withDepth, int mipmapped)
{
    // Recreating a target first frees its previous frame buffer, depth buffer and texture.
    release();
    name_ = name ? name : "";
    // glGenFramebuffers is a GLEW function pointer, null when the context has no frame buffer
    // objects; unsupported channel, precision or mipmap values fail before anything is allocated.
    if (!glGenFramebuffers || (channels != 3 && channels != 4) || precision != 3 || mipmapped != 0)
        return MV_FAILED;
    texture_ = mvTexture::createColorBuffer(name_, width, height);
    if (!texture_)
        return MV_FAILED;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getGlId(), 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The depth buffer is attached by name, so the renderbuffer binding can go back to 0
        // first.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    return finishFramebuffer() ? MV_OK : MV_FAILED;
}

int mvRenderTarget::createDepthTarget(const char* name, int width, int height)
{
    release();
    name_ = name ? name : "";
    if (!glGenFramebuffers)
        return MV_FAILED;
    texture_ = mvTexture::createDepthBuffer(name_, width, height);
    if (!texture_)
        return MV_FAILED;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_->getGlId(), 0);
    // With no colour attachment the draw and read buffers are set to none, which a depth-only
    // frame buffer needs to be complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    return finishFramebuffer() ? MV_OK : MV_FAILED;
}

void mvRenderTarget::activate()
{
    // Both do nothing on a target that was never made or that failed, so the current binding stays
    // as it is.
    if (framebuffer_)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void mvRenderTarget::deactivate()
{
    if (framebuffer_)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace Murvane_nsp
