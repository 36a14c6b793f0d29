#include "framework/OrlGlCapabilitySlots.h"

#include <GL/gl.h>

namespace OrlGlCapabilitySlots
{
unsigned int FirstFree(unsigned int uiFirst, unsigned int uiCount)
{
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        if (!glIsEnabled(uiFirst + i))
        {
            return uiFirst + i;
        }
    }
    return c_uiNoSlot;
}

void FreeAll(unsigned int uiFirst, unsigned int uiCount)
{
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        glDisable(uiFirst + i);
    }
}
} // namespace OrlGlCapabilitySlots
