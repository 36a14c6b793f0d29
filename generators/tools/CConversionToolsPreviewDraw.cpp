// The mesh converter's preview overlay: the unwrapped tile in the lower left of the tree window, repeated
// upwards, with its frame and the top and bottom blend markers beside it.

#define GL_GLEXT_PROTOTYPES
#include "generators/tools/CConversionToolsNode.h"

#include "model/node/BlendMasks.h"
#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float c_fPi = 3.1415927f;
// The first three matrices of the shared constants, which the overlay takes over while it draws.
constexpr int c_nOverlayMatrixFloats = 48;

float& Constant(int nFloat)
{
    return g_cShaderConstants[static_cast<std::size_t>(nFloat)];
}

// The parts of the shared constants that the overlay changes, kept to be given back when it is done.
class COverlayConstants
{
public:
    COverlayConstants()
    {
        // Both copies have to be taken before SetMatrices runs, or the overlay's own matrices
        // would be given back at the end.
        std::copy(g_cShaderConstants.Data(), g_cShaderConstants.Data() + c_nOverlayMatrixFloats,
                  m_afMatrices.begin());
        m_fShadow = Constant(CConversionToolsNode::c_nShadowTermConstant);
        Constant(CConversionToolsNode::c_nShadowTermConstant) = 0.0f;
    }
    // Matrix 0 the overlay's projection (column by column, as OpenGL gives it), 1 and 2 identities.
    static void SetMatrices(const float afProjection[16])
    {
        float* p = g_cShaderConstants.Data();
        std::copy(afProjection, afProjection + 16, p);
        for (int i = 16; i < c_nOverlayMatrixFloats; ++i)
        {
            // i % 16 is the place within one matrix, and the diagonal falls on 0, 5, 10 and 15. So
            // floats 16, 21, 26 and 31 become 1, while 17 becomes 0.
            p[i] = (i % 16) % 5 == 0 ? 1.0f : 0.0f;
        }
    }
    ~COverlayConstants()
    {
        // The tile blend is not saved but set to 0, because the blend pass of DrawTileTexture
        // leaves it at 1.
        Constant(CConversionToolsNode::c_nTileBlendConstant) = 0.0f;
        std::copy(m_afMatrices.begin(), m_afMatrices.end(), g_cShaderConstants.Data());
        Constant(CConversionToolsNode::c_nShadowTermConstant) = m_fShadow;
    }
    COverlayConstants(const COverlayConstants&) = delete;
    COverlayConstants& operator=(const COverlayConstants&) = delete;

private:
    std::array<float, c_nOverlayMatrixFloats> m_afMatrices{};
    float m_fShadow = 0.0f;
};

// A marker triangle with its tip at (x, y), filled in the current colour and outlined.
void DrawTriangle(float x, float y, float fLength, float fHalfHeight)
{
    const auto Corners = [=]()
    {
        glVertex2f(x, y);
        glVertex2f(x + fLength, y - fHalfHeight);
        glVertex2f(x + fLength, y + fHalfHeight);
    };
    // Equal near and far values put everything drawn at one depth. The fill goes to 0.001 and the
    // outline to 0.0, nearer the viewer. The range is still 0.0 on return, and the line
    // DrawPreviewOverlay draws after its markers uses it.
    glDepthRange(0.001, 0.001);
    glBegin(GL_TRIANGLES);
    Corners();
    glEnd();
    glDepthRange(0.0, 0.0);
    glBegin(GL_LINE_LOOP);
    Corners();
    glEnd();
}

void Quad(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glEnd();
}

void Line(float x0, float y0, float x1, float y1)
{
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
}

// The skin's triangles at (x + width U, y + height V), textured by the current material.
void DrawUnwrapped(const CSkin& cSkin, float x, float y, float fWidth, float fHeight)
{
    const CSkinVertexExtra* pExtras = cSkin.GetExtras();
    if (pExtras == nullptr)
    {
        return;
    }
    glBegin(GL_TRIANGLES);
    // Written as i + 3 <= count so that an incomplete last triangle is left out and an empty skin
    // draws nothing. With 7 indices, i takes 0 and 3 only.
    for (unsigned int i = 0; i + 3 <= cSkin.GetNumIndices(); i += 3)
    {
        if (!cSkin.TriangleInRange(i))
        {
            continue;
        }
        for (unsigned int k = 0; k < 3; ++k)
        {
            const unsigned int n = cSkin.GetIndices()[i + k];
            const CSkinVertex& v = cSkin.GetVertices()[n];
            glTexCoord2f(v.m_fU, v.m_fV);
            // The extras are indexed by the same vertex number as the vertices. With x 50, a width
            // of 384 and a U of 0.5, the corner lands at 242.
            glVertex3f(x + fWidth * CConversionToolsNode::TileU(pExtras[n]),
                       y + fHeight * CConversionToolsNode::TileV(pExtras[n]),
                       CConversionToolsNode::TileHeight(pExtras[n]));
        }
    }
    glEnd();
}
} // namespace

// Keeps the tile's proportions: the width stands for once around the course, the height for its
// length. A width of 200, length 10 and radius 0.5 give 10 / 3.14 * 200, cut to 636. The negated
// comparisons also turn away NaN, and the cap keeps a huge height within int before the cast. 0
// means there is no tile.
int CConversionToolsNode::PreviewTileHeight(int nWidth, float fLength, float fRadius)
{
    const float fCircumference = 2.0f * c_fPi * fRadius;
    if (!(fCircumference > 0.0f) || !(fLength > 0.0f) || !std::isfinite(fCircumference) ||
        !std::isfinite(fLength))
    {
        return 0;
    }
    const float fHeight = fLength / fCircumference * static_cast<float>(nWidth);
    return fHeight >= 1.0e6f ? 1000000 : static_cast<int>(fHeight);
}

// Counts the tiles stacked upwards, with one added to those that fit whole. A window 1000 high
// with tiles of 300 gives 900 / 300 = 3, plus 1, so 4. When tiles are shown the result runs from 2
// to 11; otherwise it is 1.
int CConversionToolsNode::PreviewRepeats(bool bShowTiles, int nWindowHeight, int nTileHeight)
{
    if (!bShowTiles || nTileHeight <= 0)
    {
        return 1;
    }
    return std::clamp((nWindowHeight - 100) / nTileHeight, 1, 10) + 1;
}

void CConversionToolsNode::DrawPreviewTexture()
{
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && GetHost()->IsSelected());
    // Index -1 names no helper, so ValidToDraw passes over its custom point rules. With a hidden
    // host, the overlay then shows only while one of the helpers is selected.
    if (!m_bValidPosition.load() || !bSelected || !ValidToDraw(-1) ||
        !ViewNotices().ActiveView().m_bTreeWindow)
    {
        return;
    }
    OrlDisplaySystem* pDisplay =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetActiveDisplaySystem() : nullptr;
    if (pDisplay == nullptr)
    {
        return;
    }
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    pDisplay->GetWindowSize(uiWidth, uiHeight, false);
    DrawPreviewOverlay(static_cast<int>(uiWidth), static_cast<int>(uiHeight));
}

bool CConversionToolsNode::DrawPreviewOverlay(int nWindowWidth, int nWindowHeight)
{
    if (m_vSamples.empty() || nWindowWidth <= 0 || nWindowHeight <= 0)
    {
        return false;
    }
    // A fifth of the window at size 1: 1920 pixels give 384. The size record reaches 3, or three
    // fifths of the width.
    const int w = static_cast<int>(static_cast<float>(nWindowWidth / 5) * RecordFloat(REC_PREVIEW_SIZE));
    const int nTileHeight = PreviewTileHeight(w, m_vSamples.back().m_fLength, m_fTileRadius);
    if (w <= 0 || nTileHeight <= 0)
    {
        // A course of no length or radius has no tile to show.
        return false;
    }
    const int n = PreviewRepeats(RecordBool(REC_PREVIEW_SHOW_TILES), nWindowHeight, nTileHeight);
    const float fw = static_cast<float>(w);
    const float th = static_cast<float>(nTileHeight);
    const float fTotal = static_cast<float>(n) * th;

    // Built only after the early returns and held to the end of the method, so its destructor
    // gives the constants back once all drawing is done.
    const COverlayConstants cKept;
    // Covers the state changed here and in DrawTileTexture, such as blending, scissor, depth range
    // and line width. The matrix stacks and matrix mode are not part of it, so they are put back
    // by hand at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT |
                 GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, nWindowWidth, 0.0, nWindowHeight, -10.0, 10.0);
    float afProjection[16];
    // Read back from OpenGL so that the shared constants carry the very projection that the plain
    // quads and lines use.
    glGetFloatv(GL_PROJECTION_MATRIX, afProjection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);

    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // The black backing reaches 5 units past the tiles on each side: they start at 50 and end at
    // fw + 50 and fTotal + 50.
    Quad(45.0f, 45.0f, fw + 55.0f, fTotal + 55.0f);
    COverlayConstants::SetMatrices(afProjection);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);

    float y = 50.0f;
    for (int i = 0; i < n; ++i)
    {
        DrawTileTexture(50.0f, y, fw, th);
        // Depths order the parts beside the tile: 0.003 for the blend bars, 0.002 for this strip,
        // 0.001 for the triangles and 0.0 for the lines. The bars are drawn later and cross the
        // triangles, so under a less-than depth test they stay behind them.
        glDepthRange(0.002, 0.002);
        glColor4f(c_vecTileColor.x, c_vecTileColor.y, c_vecTileColor.z, 1.0f);
        Quad(fw + 55.0f, y, fw + 60.0f, y + th);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        DrawTriangle(fw + 55.0f, y, 12.0f, 5.0f);
        DrawTriangle(fw + 55.0f, y + th, 12.0f, 5.0f);
        Line(fw + 60.0f, y + th, fw + 60.0f, y);
        y += th;
    }
    if (m_asBlendData[0].m_bValid)
    {
        // The bar hangs from the top of the lowest tile, whatever the number of repeats. With a
        // tile height of 600 and a ratio of 0.25 it spans 500 to 650.
        const float r0 = m_asBlendData[0].m_fLengthRatio;
        glDepthRange(0.003, 0.003);
        glColor4f(1.0f, 0.75f, 0.25f, 1.0f);
        Quad(fw + 60.0f, 50.0f + th - th * r0, fw + 65.0f, 50.0f + th);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glDepthRange(0.0, 0.0);
        Line(fw + 65.0f, 50.0f + th, fw + 65.0f, 50.0f + th - th * r0);
        Line(fw + 65.0f, 50.0f + th - th * r0, fw + 60.0f, 50.0f + th - th * r0);
    }
    if (m_asBlendData[1].m_bValid)
    {
        // The bottom bar grows upwards from the tile's lower edge instead, so a ratio of 0.25 at
        // height 600 spans 50 to 200.
        const float r1 = m_asBlendData[1].m_fLengthRatio;
        glDepthRange(0.003, 0.003);
        glColor4f(c_vecBaseColor.x, c_vecBaseColor.y, c_vecBaseColor.z, 1.0f);
        Quad(fw + 60.0f, 50.0f, fw + 65.0f, 50.0f + th * r1);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glDepthRange(0.0, 0.0);
        Line(fw + 65.0f, 50.0f, fw + 65.0f, 50.0f + th * r1);
        Line(fw + 60.0f, 50.0f + th * r1, fw + 65.0f, 50.0f + th * r1);
    }
    // Each stack is popped in its own mode, and the mode is left at modelview.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glPopAttrib();
    return true;
}

// Draws one tile in up to two passes over the same rectangle: the tile skin, then the blend skin
// mixed over it. Preview option 0 runs both, 1 only the blends and 2 only the background. Without
// a source node or model host it draws nothing, while the caller's frame and markers still appear.
void CConversionToolsNode::DrawTileTexture(float x, float y, float fWidth, float fHeight)
{
    CNode* pSource = SourceNode();
    CNodeModelHost* pModel = GetModelHost();
    if (pSource == nullptr || pModel == nullptr)
    {
        return;
    }
    int nMaterial = -10;
    pSource->InheritMaterialId(pSource->GetBranchMaterialIndex(), nMaterial);
    const int nOption = RecordEnumeration(REC_PREVIEW_OPTIONS);
    Constant(c_nTileBlendConstant) = 0.0f;
    Constant(c_nTileTextureConstant) = 1.0f;
    // Cuts off triangles that reach past the tile's rectangle, which would otherwise paint over
    // the frame or the next tile.
    glScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(fWidth), static_cast<int>(fHeight));
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (nOption == 0 || nOption == 2)
    {
        pModel->ApplyMaterialAsset(static_cast<unsigned int>(nMaterial), false, false, false, false);
        pModel->StartShader(0, false, false, false);
        DrawUnwrapped(m_cTileSkin, x, y, fWidth, fHeight);
        pModel->StopShader(0, false);
    }
    Constant(c_nTileBlendConstant) = 1.0f;
    if (nOption == 0 || nOption == 1)
    {
        pModel->ApplyMaterialAsset(static_cast<unsigned int>(nMaterial), false, false, false, false);
        pModel->StartShader(1, false, false, false);
        // Set after the material and shader have started, so that these values hold for the draw
        // whatever those calls set.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_BLEND);
        // Colour is mixed by the blend skin's alpha over what is already there, while the alpha
        // channel adds up.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glDisable(GL_CULL_FACE);
        dvnode::BindBlendMask(RecordEnumeration(REC_BOTTOM_MASK), false);
        dvnode::BindBlendMask(RecordEnumeration(REC_TOP_MASK), true);
        DrawUnwrapped(m_cVBlendSkin, x, y, fWidth, fHeight);
        pModel->StopShader(1, false);
    }
    glDisable(GL_SCISSOR_TEST);
    // Turned on again for the caller, whose strips, triangles and bars rely on their depths.
    glEnable(GL_DEPTH_TEST);
}
