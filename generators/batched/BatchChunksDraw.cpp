// The drawing that the batched kinds share: which draws a batch takes part in, its buffers drawn with
// their materials and pick ids, and the marks of a selected batch.
#include "generators/batched/BatchChunks.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/EDrawType.h"
#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"

#include <GL/gl.h>

namespace dvbatch
{
bool IsLineDraw(EDrawType eType)
{
    return eType == DRAW_WIREFRAME || eType == DRAW_SELECTED_LINES || eType == DRAW_HOVER_LINES;
}

// Hover and outline draws are not held back for an unselected generator; only the two selection
// types are.
bool DrawsBatch(const CNodeModelHost& cModel, EDrawType eType, bool bSelected)
{
    if ((eType == DRAW_SELECTED || eType == DRAW_SELECTED_LINES) && !bSelected)
    {
        return false;
    }
    return (cModel.GetDrawFlags() & c_uiBatchesShown) != 0;
}

// bSelected is set before any test, so the caller can read it even when the result is null.
CNodeModelHost* BatchDrawModel(CNode& cNode, EDrawType eType, bool& bSelected)
{
    CNodeModelHost* pModel = cNode.GetModelHost();
    bSelected = cNode.m_pGenerator != nullptr && cNode.GetHost()->IsSelected();
    if (pModel == nullptr || !DrawsBatch(*pModel, eType, bSelected))
    {
        return nullptr;
    }
    return pModel;
}

void DrawBatchBuffers(CNodeModelHost& cModel, const std::vector<SBatchBuffer>& vBuffers, int nStage,
                      EDrawType eType, float fLineWidth, unsigned int& uiCount)
{
    // Everything up to glPopAttrib must reach that pop; a return in between would leave an entry
    // on the attribute stack.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    if (IsLineDraw(eType))
    {
        glLineWidth(fLineWidth);
    }
    for (const SBatchBuffer& sBuffer : vBuffers)
    {
        if (sBuffer.m_pBuffer == nullptr || !IsDrawable(*sBuffer.m_pBuffer))
        {
            continue;
        }
        if (eType == DRAW_PICK)
        {
            // Skipped buffers use up no id. The caller's counter runs on, so batches drawn with
            // the same counter get different ids.
            const unsigned int uiId = uiCount++;
            if (sBuffer.m_pPickId != nullptr)
            {
                *sBuffer.m_pPickId = uiId;
            }
            // The lowest byte goes to red, then green, blue and alpha: id 515 (0x0203) gives
            // 3/255, 2/255, 0, 0. Code that turns a pixel back into an id must use the same order.
            const float afColour[4] = {static_cast<float>(uiId & 0xffu) / 255.0f,
                                       static_cast<float>((uiId >> 8) & 0xffu) / 255.0f,
                                       static_cast<float>((uiId >> 16) & 0xffu) / 255.0f,
                                       static_cast<float>((uiId >> 24) & 0xffu) / 255.0f};
            StageDrawServices().SetPickColour(afColour);
            glColor4fv(afColour);
        }
        // Positive values push filled triangles away from the viewer, so lines at the same depth
        // stay visible over them.
        glPolygonOffset(1.0f, 2.0f);
        glEnable(GL_POLYGON_OFFSET_FILL);
        if ((eType == DRAW_SHADED || eType == DRAW_PICK || eType == DRAW_DEPTH) && sBuffer.m_nMaterial >= 0)
        {
            cModel.ApplyMaterialAsset(static_cast<unsigned int>(sBuffer.m_nMaterial), false, false);
        }
        cModel.StartShader(nStage, eType == DRAW_PICK || eType == DRAW_DEPTH,
                           eType == DRAW_HOVER || eType == DRAW_OUTLINE,
                           eType == DRAW_SELECTED || IsLineDraw(eType));
        if (IsLineDraw(eType))
        {
            sBuffer.m_pBuffer->DrawAsLines();
        }
        else
        {
            // Only the shaded draw takes colours from the vertices. The others use the current
            // colour, which for picking is the id colour set above; vertex colours there would
            // destroy the id.
            sBuffer.m_pBuffer->DrawIndexed(eType == DRAW_SHADED ? CTreeBuffer::COLOUR_VERTEX
                                                                : CTreeBuffer::COLOUR_CURRENT);
        }
        cModel.StopShader(nStage, false);
    }
    glPopAttrib();
}

void DrawSkinFrames(const std::vector<const CSkin*>& vSkins, float fScale, float fLineWidth)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // The shader binding is not part of the pushed attributes, so glPopAttrib does not bring it
    // back.
    StageDrawServices().UnbindShader();
    glLineWidth(fLineWidth);
    for (const CSkin* pSkin : vSkins)
    {
        if (pSkin != nullptr && IsFilled(*pSkin))
        {
            pSkin->DrawExtras(0.0f, false, nullptr, false, fScale);
        }
    }
    glPopAttrib();
}

void DrawCrosses(const std::vector<OrlVec3>& vPoints, float h, const float afColour[4], float fLineWidth)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // Maps every depth to the nearest value, so geometry already drawn does not hide the crosses.
    // GL_VIEWPORT_BIT above is what saves the caller's depth range.
    glDepthRange(0.0, 0.0);
    glLineWidth(fLineWidth);
    glColor4fv(afColour);
    glBegin(GL_LINES);
    for (const OrlVec3& p : vPoints)
    {
        // h is half a line's length: a point at x = 1 with h = 0.5 gets a line from 0.5 to 1.5.
        glVertex3f(p.x - h, p.y, p.z);
        glVertex3f(p.x + h, p.y, p.z);
        glVertex3f(p.x, p.y - h, p.z);
        glVertex3f(p.x, p.y + h, p.z);
        glVertex3f(p.x, p.y, p.z - h);
        glVertex3f(p.x, p.y, p.z + h);
    }
    // OpenGL state calls are not allowed between glBegin and glEnd, so the depth range changes
    // only after this.
    glEnd();
    glDepthRange(0.0, 1.0);
    glPopAttrib();
}
} // namespace dvbatch
