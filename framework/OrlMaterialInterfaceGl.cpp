// The property-form material's drawing: the GL material, the current colour and one texture unit per
// enabled row.
#include "framework/OrlMaterialGlCaps.h"
#include "framework/OrlMaterialInterface.h"
#include "framework/OrlMaterialInterfaceDef.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVector.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace
{
// The applied colour of every activation: one process-wide value, so activation is not reentrant.
GLfloat g_afScratchColor[4];

// Tint and scale multiply the colour, but the scale leaves alpha alone, so brightening a material
// does not change its opacity. A red byte of 51 with tint 0.5 and scale 2 gives 0.2 * 0.5 * 2 =
// 0.2. The result is valid only until the next call, so each caller must hand it to GL at once.
const GLfloat* MakeColor(OrlProperty* property, float scale, const OrlVec4& tint)
{
    const unsigned int packed = property->GetAsColor();
    g_afScratchColor[0] = static_cast<float>(packed & 0xffu) / 255.0f * tint.x * scale;
    g_afScratchColor[1] = static_cast<float>((packed >> 8) & 0xffu) / 255.0f * tint.y * scale;
    g_afScratchColor[2] = static_cast<float>((packed >> 16) & 0xffu) / 255.0f * tint.z * scale;
    g_afScratchColor[3] = static_cast<float>((packed >> 24) & 0xffu) / 255.0f * tint.w;
    return g_afScratchColor;
}

// A Function value that is none of the five environment modes is applied as GL_MODULATE, so that a
// damaged value never leaves a GL error behind.
GLint EnvironmentMode(int value)
{
    switch (value)
    {
        case GL_MODULATE:
        case GL_DECAL:
        case GL_BLEND:
        case GL_REPLACE:
        case GL_ADD:
            return value;
        default:
            return GL_MODULATE;
    }
}

// A Coordinates value that is none of the five generation modes uses the geometry's coordinates.
int GenerationMode(int value)
{
    switch (value)
    {
        case GL_SPHERE_MAP:
        case GL_OBJECT_LINEAR:
        case GL_EYE_LINEAR:
        case GL_NORMAL_MAP:
        case GL_REFLECTION_MAP:
            return value;
        default:
            return 0;
    }
}

// A missing cell yields the fallback, so each caller picks a neutral one: 0 for Enabled skips the
// row, 3 for Tile repeats both ways, and RealOf gets 1 for scales and 0 for offsets and rotation.
int IntOf(OrlProperty* property, int fallback)
{
    return property ? property->GetAsInt() : fallback;
}

float RealOf(OrlProperty* property, float fallback)
{
    return property ? static_cast<float>(property->GetAsDouble()) : fallback;
}
} // namespace

void OrlMaterialInterface::Activate(const OrlVec4& tint, float ambientScale, float diffuseScale,
                                    float specularScale, float emissiveScale)
{
    if (!HasProperties())
        return;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, MakeColor(m_pAmbient, ambientScale, tint));
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, MakeColor(m_pDiffuse, diffuseScale, tint));
    // With lighting off GL draws with the current colour instead of the material, so the diffuse
    // colour is set there too.
    glColor4fv(MakeColor(m_pDiffuse, diffuseScale, tint));
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, MakeColor(m_pSpecular, specularScale, tint));
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, MakeColor(m_pEmissive, emissiveScale, tint));
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<GLfloat>(m_pShininess->GetAsDouble()));

    if (!m_pTextures)
        return;
    GLboolean bTexturing = GL_FALSE;
    // This asks about the active texture unit. The owner must have 2D texturing enabled on it
    // before the call, or no layer is applied and no marked texture is loaded; the marks then wait
    // for a later activation.
    glGetBooleanv(GL_TEXTURE_2D, &bTexturing);
    if (!bTexturing)
        return;

    // Loading comes before the loop, which merely tests whether a row has a valid texture.
    m_pDef->CheckTextures();
    const SMaterialGlCaps caps = SMaterialGlCaps::Query();
    const unsigned int rows = MaterialLayersToApply(m_pTextures->GetNumGroups(), caps.m_uiTextureUnits,
                                                    m_pDef->m_uiReportedRows, "OrlMaterialInterface");
    for (unsigned int row = 0; row < rows; ++row)
    {
        // TableColumn accounts for the Texture column: COLUMN_FUNCTION is column 2 without it and
        // column 3 with it.
        auto cell = [this, row](EColumn column)
        { return m_pTextures->GetProperty(row, TableColumn(column)); };
        if (IntOf(cell(COLUMN_ENABLED), 0) == 0)
            continue;
        // The unit follows the row number, not the count of enabled rows: if row 1 is disabled,
        // row 2 still uses GL_TEXTURE2. All texture state set below, the texture matrix included,
        // belongs to this unit.
        if (caps.m_bMultitexture)
            glActiveTexture(GL_TEXTURE0 + row);
        // An enabled row without a valid texture leaves its unit as it is.
        if (row < m_pDef->m_vLayerTextures.size() && m_pDef->m_vLayerTextures[row].IsValid())
        {
            const OrlTexture& texture = m_pDef->m_vLayerTextures[row];
            const bool cubeMap = texture.IsCubeMap() && caps.m_bCubeMap;
            const GLenum target = cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvironmentMode(IntOf(cell(COLUMN_FUNCTION), 0)));
            const int generation = GenerationMode(IntOf(cell(COLUMN_COORDINATES), 0));
            // Generation is only ever switched on here. A row using the geometry's coordinates
            // relies on its unit having been reset by Deactivate, or an earlier generation mode
            // would stay in force.
            if (generation > 0)
            {
                glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
                glEnable(GL_TEXTURE_GEN_S);
                glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
                glEnable(GL_TEXTURE_GEN_T);
                // The sphere map generates no R coordinate.
                if (cubeMap && generation != GL_SPHERE_MAP)
                {
                    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, generation);
                    glEnable(GL_TEXTURE_GEN_R);
                }
            }
            glEnable(target);
            texture.Bind();
            // Tile 1 repeats along S and clamps T, 2 does the reverse, 3 repeats both and any
            // other value clamps both.
            const int tile = IntOf(cell(COLUMN_TILE), 3);
            // The wrap belongs to the texture just bound, never to another one left on the 2D target.
            glTexParameteri(target, GL_TEXTURE_WRAP_S,
                            (tile == 1 || tile == 3) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glTexParameteri(target, GL_TEXTURE_WRAP_T,
                            (tile == 2 || tile == 3) ? GL_REPEAT : GL_CLAMP_TO_EDGE);

            const float tileU = RealOf(cell(COLUMN_TILE_U), 1.0f);
            const float tileV = RealOf(cell(COLUMN_TILE_V), 1.0f);
            // GL applies the last matrix call to a coordinate first, so the offset is subtracted,
            // then the rotation applied, then the tiling. With Tile U 2, Offset U 0.25, no
            // rotation and a scale factor of 1, s = 0.5 becomes (0.5 - 0.25) * 2 = 0.5. Reordering
            // the calls would make the offset depend on the tiling.
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            if (generation != 0)
                glScalef(tileU, tileV, 1.0f);
            else
                glScalef(tileU * m_pDef->m_fUScaleFactor, tileV * m_pDef->m_fVScaleFactor, 1.0f);
            glRotatef(-RealOf(cell(COLUMN_ROTATION), 0.0f), 0.0f, 0.0f, 1.0f);
            glTranslatef(-RealOf(cell(COLUMN_OFFSET_U), 0.0f), -RealOf(cell(COLUMN_OFFSET_V), 0.0f), 0.0f);
            // The model-view mode is set outright, not restored, so callers must not count on
            // another matrix mode surviving.
            glMatrixMode(GL_MODELVIEW);
        }
        // One unit only: only one layer can be shown.
        if (!caps.m_bMultitexture)
            break;
    }
}

void OrlMaterialInterface::Deactivate(bool keepGenerated)
{
    if (!m_pTextures)
        return;
    const SMaterialGlCaps caps = SMaterialGlCaps::Query();
    // The same limit as in Activate makes both visit the same units, provided the table keeps its
    // number of rows between the two calls.
    const unsigned int rows = MaterialLayersToApply(m_pTextures->GetNumGroups(), caps.m_uiTextureUnits,
                                                    m_pDef->m_uiReportedRows, "OrlMaterialInterface");
    for (unsigned int row = 0; row < rows; ++row)
    {
        if (caps.m_bMultitexture)
            glActiveTexture(GL_TEXTURE0 + row);
        // Enabled is not asked here, so a row the user switched off after Activate still has its
        // unit reset.
        if (keepGenerated && IntOf(m_pTextures->GetProperty(row, TableColumn(COLUMN_COORDINATES)), 0) > 0)
            continue;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        ResetMaterialTextureUnit(caps);
        if (!caps.m_bMultitexture)
            return;
    }
    // Leaving unit 0 active matters for the next Activate, whose GL_TEXTURE_2D query reads the
    // active unit.
    if (caps.m_bMultitexture)
        glActiveTexture(GL_TEXTURE0);
}
