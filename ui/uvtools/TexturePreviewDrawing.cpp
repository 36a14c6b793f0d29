// The blend function of GL 1.4 and the program switch of GL 2.0, which Qt's headers would include without
// their prototypes.
#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/TexturePreviewDrawing.h"

#include "framework/CShaderConstants.h"
#include "model/tree/CTreeModel.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

// Each map packs into 16 floats, and the second block starts right behind the first, at offset 16.
// Both are packed into local arrays before the shared block is touched.
void WriteTexturePreviewMaps(const CAssets::SMaterial::SMap& sFirst, bool bFirstGrey,
                             const CAssets::SMaterial::SMap& sSecond, bool bSecondGrey, bool bPreview)
{
    float afFirst[16];
    float afSecond[16];
    CAssets::PackMapToConstant(sFirst, afFirst, bPreview, bFirstGrey);
    CAssets::PackMapToConstant(sSecond, afSecond, bPreview, bSecondGrey);
    float* pBlock = g_cShaderConstants.Data();
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices, afFirst, sizeof(afFirst));
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices + 16, afSecond, sizeof(afSecond));
}

void DrawTexturePreviewQuad(CTreeModel& cModel, CAssets::SMaterial& sMaterial, bool bOpacity)
{
    // Must come first: the texture name read below is only meaningful once the material's maps are
    // loaded.
    cModel.GetAssets()->EnsureMaterialMapsLoaded(sMaterial);
    const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[bOpacity ? MAP_OPACITY : MAP_COLOR];
    // Colour and opacity share this one texture, so bOpacity selects the map settings and not
    // another texture.
    const unsigned int uiTexture = sMaterial.m_aTextures[0].m_uiTexture;
    glEnable(GL_TEXTURE_2D);
    CShaderConstants::BindTexture(uiTexture, 0, false, false);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    WriteTexturePreviewMaps(sMap, bOpacity, sMap, bOpacity, true);
    cModel.StartTexturePreviewShader();
    static const float c_afCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    glBegin(GL_QUADS);
    for (const auto& afCorner : c_afCorners)
    {
        // The attributes are set before glVertex4f because that call emits the vertex with the
        // attribute values current at that moment. The corner serves as both texture coordinate
        // and position.
        glVertexAttrib4f(4, afCorner[0], afCorner[1], 0.0f, 1.0f);
        glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
        glVertexAttrib4f(11, 1.0f, 1.0f, 1.0f, 1.0f);
        glVertex4f(afCorner[0], afCorner[1], 0.0f, 1.0f);
    }
    glEnd();
    cModel.StopTexturePreviewShader();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}
