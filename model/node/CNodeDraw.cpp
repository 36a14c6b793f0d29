// What the node base draws itself: the generator icon of kinds that have none of their own, a plain
// white texture. Needs a current OpenGL context.

#include "model/node/CNode.h"

#include <GL/gl.h>

void CNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    // Made once, on first use, in the context that is current then.
    static const GLuint s_uiTexture = []()
    {
        const unsigned char aucWhite[4 * 4 * 4] = {
            255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
            255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
            255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
            255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, aucWhite);
        return uiTexture;
    }();
    glBindTexture(GL_TEXTURE_2D, s_uiTexture);
}
