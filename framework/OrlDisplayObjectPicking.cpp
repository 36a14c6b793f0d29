// Depth-buffer picking: the program-wide state of one pick and the depth reads at its pixel.
#include "framework/OrlDisplayObject.h"

#include "framework/OrlDisplaySystem.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

OrlDisplayObject* OrlDisplayObject::m_pPickedObject = nullptr;
int OrlDisplayObject::m_nMouseX = 0;
int OrlDisplayObject::m_nMouseY = 0;
float OrlDisplayObject::m_fLastDepth = 1.0f;

namespace
{
// The depth at the window pixel, or fOutside where GL writes nothing (a pixel outside the target). The
// read goes into client memory as one float whatever pack state or pack buffer the caller left bound,
// which would otherwise move it past the variable or into the buffer.
float ReadDepth(int nX, int nY, float fOutside)
{
    float fDepth = fOutside;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(nX, nY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    glPopClientAttrib();
    return fDepth;
}
} // namespace

void OrlDisplayObject::PrimePicking(int nX, int nY)
{
    m_pPickedObject = nullptr;
    OrlDisplaySystem::GetScreenCoordinate(nX, nY, m_nMouseX, m_nMouseY);
    m_fLastDepth = ReadDepth(m_nMouseX, m_nMouseY, 1.0f);
}

bool OrlDisplayObject::PickTest(const OrlDisplayObject* pObject)
{
    const float fDepth = ReadDepth(m_nMouseX, m_nMouseY, m_fLastDepth);
    if (fDepth == m_fLastDepth)
    {
        return false;
    }
    m_fLastDepth = fDepth;
    m_pPickedObject = const_cast<OrlDisplayObject*>(pObject);
    return true;
}

OrlDisplayObject* OrlDisplayObject::GetPickedObject()
{
    return m_pPickedObject;
}

float OrlDisplayObject::GetPickedObjectDepth()
{
    return m_fLastDepth;
}

void OrlDisplayObject::ResetPickObject()
{
    m_pPickedObject = nullptr;
}
