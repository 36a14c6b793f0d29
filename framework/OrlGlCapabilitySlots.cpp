/*
 * Lets GL's own enable flags record which slots are in use, so no table is kept here.
 */
#include "framework/OrlGlCapabilitySlots.h"

#include "framework/OrlConsole.h"

#include <GL/gl.h>

namespace OrlGlCapabilitySlots
{
unsigned int FirstFree(unsigned int uiFirst, unsigned int uiCount, const char* szAllTaken)
{
    // With the first two enabled, uiFirst + 2 comes back; a zero uiCount warns at once.
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        if (!glIsEnabled(uiFirst + i))
        {
            return uiFirst + i;
        }
    }
    OrlWarning("%s", szAllTaken);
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
