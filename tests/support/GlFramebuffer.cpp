#include "tests/support/GlFramebuffer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

namespace dvtest
{
GlFramebuffer::GlFramebuffer(int nSize, bool bDepth) : m_nSize(nSize)
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
        return;
    m_pF = pContext->functions();
    m_pF->glGenFramebuffers(1, &m_uiFbo);
    m_pF->glBindFramebuffer(GL_FRAMEBUFFER, m_uiFbo);
    m_pF->glGenTextures(1, &m_uiColour);
    m_pF->glBindTexture(GL_TEXTURE_2D, m_uiColour);
    m_pF->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_nSize, m_nSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m_pF->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uiColour, 0);
    if (bDepth)
    {
        m_pF->glGenRenderbuffers(1, &m_uiDepth);
        m_pF->glBindRenderbuffer(GL_RENDERBUFFER, m_uiDepth);
        m_pF->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_nSize, m_nSize);
        m_pF->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uiDepth);
    }
    m_bComplete = m_pF->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

GlFramebuffer::~GlFramebuffer()
{
    if (m_pF == nullptr)
        return;
    m_pF->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_pF->glDeleteFramebuffers(1, &m_uiFbo);
    m_pF->glDeleteTextures(1, &m_uiColour);
    if (m_uiDepth != 0)
        m_pF->glDeleteRenderbuffers(1, &m_uiDepth);
}

void GlFramebuffer::Begin()
{
    glViewport(0, 0, m_nSize, m_nSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, m_nSize, 0, m_nSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m_uiDepth != 0)
    {
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

std::vector<unsigned char> GlFramebuffer::ReadPixels()
{
    glFinish();
    std::vector<unsigned char> vPixels(static_cast<std::size_t>(m_nSize) * m_nSize * 4);
    glReadPixels(0, 0, m_nSize, m_nSize, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    return vPixels;
}
} // namespace dvtest
