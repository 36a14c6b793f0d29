/*
 * Hands out and frees the six user clipping planes through the shared slot helper, keeping no
 * index or counter of its own.
 */
#include "framework/OrlClippingPlaneObject.h"

#include "framework/OrlGlCapabilitySlots.h"

#include <GL/gl.h>

unsigned int OrlClippingPlaneObject::GetClippingPlaneIndex()
{
    return OrlGlCapabilitySlots::FirstFree(
        GL_CLIP_PLANE0, c_uiClippingPlaneCount,
        "More than six clipping planes active at once is not supported.\n");
}

void OrlClippingPlaneObject::ResetIndexCounter()
{
    OrlGlCapabilitySlots::FreeAll(GL_CLIP_PLANE0, c_uiClippingPlaneCount);
}
