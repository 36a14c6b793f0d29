/*
 * Finds and frees the fixed-function lights through OrlGlCapabilitySlots, passing the same range
 * both times, so no counter is kept here.
 */
#include "framework/OrlLightObject.h"

#include "framework/OrlGlCapabilitySlots.h"

#include <GL/gl.h>

unsigned int OrlLightObject::GetLightIndex()
{
    return OrlGlCapabilitySlots::FirstFree(GL_LIGHT0, c_uiLightCount,
                                           "More than 8 lights active at once is not supported.\n");
}

void OrlLightObject::ResetIndexCounter()
{
    OrlGlCapabilitySlots::FreeAll(GL_LIGHT0, c_uiLightCount);
}
