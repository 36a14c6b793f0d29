/*
 * Changes pixel store state that stays set in the context.
 */
#include "framework/OrlGlPixelStore.h"

#include <GL/gl.h>

void OrlSetReadBackPixelStore(int nRowLength)
{
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_PACK_ROW_LENGTH, nRowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // GL's default of 4 would pad a 15-byte row to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}
