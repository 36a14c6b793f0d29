#include "framework/OrlLightObject.h"

#include "framework/OrlConsole.h"
#include "framework/OrlGlCapabilitySlots.h"

#include <GL/gl.h>

unsigned int OrlLightObject::GetLightIndex()
{
    const unsigned int uiLight = OrlGlCapabilitySlots::FirstFree(GL_LIGHT0, c_uiLightCount);
    if (uiLight == OrlGlCapabilitySlots::c_uiNoSlot)
    {
        OrlWarning("More than 8 lights active at once is not supported.\n");
    }
    return uiLight;
}

void OrlLightObject::ResetIndexCounter()
{
    OrlGlCapabilitySlots::FreeAll(GL_LIGHT0, c_uiLightCount);
}
