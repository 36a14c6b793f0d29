// The value-form material's colour rule and drawing: the GL material, the current colour and one texture
// unit per enabled layer.
#include "framework/OrlConsole.h"
#include "framework/OrlMaterial.h"
#include "framework/OrlMaterialGlCaps.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace
{
// The applied colour of Modulate and Activate: one process-wide value, so neither is reentrant.
OrlVec4 g_vScratchColor;

const OrlVec4& MakeColor(const OrlVec4& colour, float scale, const OrlVec4& tint)
{
    g_vScratchColor = OrlVec4(colour.x * tint.x * scale, colour.y * tint.y * scale, colour.z * tint.z * scale,
                              colour.w * tint.w);
    return g_vScratchColor;
}

// Points at x and lets GL read four floats from there, so OrlVec4 must keep x, y, z and w adjacent
// in that order.
const GLfloat* Floats(const OrlVec4& colour)
{
    return &colour.x;
}
} // namespace

void OrlMaterial::Modulate(const OrlVec4& tint, float ambientScale, float diffuseScale, float specularScale,
                           float emissiveScale)
{
    // Each result is copied out of the scratch value before the next call overwrites it. Nothing
    // is clamped, and a second Modulate multiplies on top of the first.
    m_vAmbient = MakeColor(m_vAmbient, ambientScale, tint);
    m_vDiffuse = MakeColor(m_vDiffuse, diffuseScale, tint);
    m_vSpecular = MakeColor(m_vSpecular, specularScale, tint);
    m_vEmissive = MakeColor(m_vEmissive, emissiveScale, tint);
}

void OrlMaterial::Activate(const OrlVec4& tint, float ambientScale, float diffuseScale, float specularScale,
                           float emissiveScale) const
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, Floats(MakeColor(m_vAmbient, ambientScale, tint)));
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Floats(MakeColor(m_vDiffuse, diffuseScale, tint)));
    // The scratch value still holds the diffuse colour from the line above; a MakeColor call
    // between the two would change the current colour.
    glColor4fv(Floats(g_vScratchColor));
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, Floats(MakeColor(m_vSpecular, specularScale, tint)));
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, Floats(MakeColor(m_vEmissive, emissiveScale, tint)));
    // GL refuses a shininess outside 0..128 and would keep the previous material's.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_fShininess, 0.0f, 128.0f));

    // 2D texturing on the active unit is the switch for the layers: with it off, the colours and
    // the shininess are the whole effect.
    GLboolean bTexturing = GL_FALSE;
    glGetBooleanv(GL_TEXTURE_2D, &bTexturing);
    if (!bTexturing)
        return;

    const SMaterialGlCaps caps = SMaterialGlCaps::Query();
    const auto layers = static_cast<unsigned int>(std::min<std::size_t>(m_vTextures.size(), 0xffffffffu));
    // m_uiReportedLayers is shared with Deactivate, so a pair of calls prints the left-out layers
    // once.
    const unsigned int applied =
        MaterialLayersToApply(layers, caps.m_uiTextureUnits, m_uiReportedLayers, "OrlMaterial");
    for (unsigned int i = 0; i < applied; ++i)
    {
        const STexture& layer = m_vTextures[i];
        if (!layer.m_bEnabled)
            continue;
        if (caps.m_bMultitexture)
            glActiveTexture(GL_TEXTURE0 + i);
        if (layer.m_bNeedsLoad && !layer.m_cTexture.IsValid() && !layer.m_strFilename.empty())
            layer.m_cTexture.LoadFromFile(layer.m_strFilename, true);
        // The flag is dropped after the first try whatever comes of it, so a file that fails is
        // not opened again at each drawing.
        layer.m_bNeedsLoad = false;

        const OrlTexture& texture = layer.m_cTexture;
        if (texture.IsValid())
        {
            const bool needsCube = NeedsCubeMap(layer.m_nCoordinates);
            const bool cubeMap = texture.IsCubeMap();
            // Either mismatch warns and sets no texture state on this unit; only a matching
            // texture reaches the calls below.
            if (needsCube && !cubeMap)
                OrlWarning(" OrlMaterial - Texture is not a cube map\n");
            else if (cubeMap && !needsCube)
                OrlWarning(" OrlMaterial - Texture is a cube map\n");
            else
            {
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, FunctionMode(layer.m_nFunction));
                const int generation = CoordinatesMode(layer.m_nCoordinates);
                if (generation != 0)
                {
                    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
                    glEnable(GL_TEXTURE_GEN_S);
                    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
                    glEnable(GL_TEXTURE_GEN_T);
                    // A cube map is looked up with three coordinates, so R is generated as well; a
                    // 2D texture needs just S and T.
                    if (cubeMap)
                    {
                        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, generation);
                        glEnable(GL_TEXTURE_GEN_R);
                    }
                }
                const GLenum target = cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
                glEnable(target);
                texture.Bind();
                const GLint clamp = caps.m_bEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
                // 1 repeats U only, 2 repeats V only, 3 both; 0 and other values clamp both.
                const int tile = layer.m_nTile;
                // The wrap belongs to the texture just bound, never to another one left on the 2D target.
                glTexParameteri(target, GL_TEXTURE_WRAP_S, (tile == 1 || tile == 3) ? GL_REPEAT : clamp);
                glTexParameteri(target, GL_TEXTURE_WRAP_T, (tile == 2 || tile == 3) ? GL_REPEAT : clamp);
                glMatrixMode(GL_TEXTURE);
                glLoadIdentity();
                // The last matrix call acts first on a coordinate: it is shifted, then rotated,
                // then scaled. With tile 2, offset 0.25 and no rotation, 0.5 becomes (0.5 + 0.25)
                // * 2 = 1.5.
                glScalef(layer.m_fTileU, layer.m_fTileV, 1.0f);
                glRotatef(-layer.m_fRotation, 0.0f, 0.0f, 1.0f);
                glTranslatef(layer.m_fOffsetU, layer.m_fOffsetV, 0.0f);
                glMatrixMode(GL_MODELVIEW);
            }
        }
        // One unit only: the active unit stays as it is.
        if (!caps.m_bMultitexture)
            return;
    }
    // Later texture calls by other code would otherwise land on the unit of the last layer.
    if (caps.m_bMultitexture)
        glActiveTexture(GL_TEXTURE0);
}

void OrlMaterial::Deactivate() const
{
    const SMaterialGlCaps caps = SMaterialGlCaps::Query();
    const auto layers = static_cast<unsigned int>(std::min<std::size_t>(m_vTextures.size(), 0xffffffffu));
    const unsigned int applied =
        MaterialLayersToApply(layers, caps.m_uiTextureUnits, m_uiReportedLayers, "OrlMaterial");
    // Disabled layers are visited too, so a layer switched off between Activate and this call
    // still has its unit reset.
    for (unsigned int i = 0; i < applied; ++i)
    {
        if (caps.m_bMultitexture)
            glActiveTexture(GL_TEXTURE0 + i);
        ResetMaterialTextureUnit(caps);
        if (!caps.m_bMultitexture)
            return;
    }
    if (caps.m_bMultitexture)
        glActiveTexture(GL_TEXTURE0);
}
