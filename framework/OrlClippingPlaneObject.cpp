#include "framework/OrlClippingPlaneObject.h"

#include "framework/OrlConsole.h"
#include "framework/OrlGlCapabilitySlots.h"

#include <GL/gl.h>

unsigned int OrlClippingPlaneObject::GetClippingPlaneIndex()
{
    const unsigned int uiPlane = OrlGlCapabilitySlots::FirstFree(GL_CLIP_PLANE0, c_uiClippingPlaneCount);
    if (uiPlane == OrlGlCapabilitySlots::c_uiNoSlot)
    {
        OrlWarning("More than six clipping planes active at once is not supported.\n");
    }
    return uiPlane;
}

void OrlClippingPlaneObject::ResetIndexCounter()
{
    OrlGlCapabilitySlots::FreeAll(GL_CLIP_PLANE0, c_uiClippingPlaneCount);
}
