// The batch's own buffers: filled on the workers after every batch, uploaded and drawn on the context's
// thread, picked back to their materials, handed to ambient occlusion and counted in the statistics.
#include "generators/batched/CBatchedLeafNode.h"
#include "generators/kind/LightingNormalsDraw.h"

#include "model/node/CNodeHost.h"
#include "model/node/EDrawType.h"
#include "model/node/SLightingData.h"

#include "geometry/CSkinVertex.h"
#include "scene/OrlLight.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

namespace
{
// Render stages of the two leaf wind groups.
constexpr int c_nFirstGroupStage = 8;
// The wind group record lists "1|2", so entry 1 is the second group and gets this stage; any other
// value falls to the first group's stage.
constexpr int c_nSecondGroupStage = 10;
// The leaf geometry kind that picking answers.
constexpr int c_nLeafKind = 4;
} // namespace

// Draws the helper segments first, then the front and back buffers of the draw calls in one pass,
// and last the shaded-only extras for a selected batch and for global lighting. A null host from
// StartDrawBatch ends it before anything is drawn.
void CBatchedLeafNode::DrawBatch(EDrawType eType, unsigned int& uiCount)
{
    bool bSelected = false;
    CNodeModelHost* pModel = StartDrawBatch(eType, bSelected);
    if (pModel == nullptr)
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float s = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    {
        // The inner block ends the life of cKept right after the segments, before the buffers
        // below are drawn.
        const CDrawHelp::CKeptLineState cKept;
        m_cDrawHelp.DrawSegments(1.0f, false);
    }
    const int nStage = RecordEnumeration(REC_WIND_GROUP) == 1 ? c_nSecondGroupStage : c_nFirstGroupStage;
    std::vector<dvbatch::SBatchBuffer> vBuffers;
    ForEachMaterialDrawCall(
        [&](SDrawCall& sCall, const SMaterial& sMaterial)
        {
            // Front and back go in as a pair, the back one even when the material has no back
            // material. The pick ids are passed by address, so the draw calls must not move before
            // DrawBatchBuffers returns.
            vBuffers.push_back({&sCall.m_cBuffer, &sCall.m_uiPickId, sMaterial.m_nMaterialId});
            vBuffers.push_back({&sCall.m_cBackBuffer, &sCall.m_uiBackPickId, sMaterial.m_nBackMaterialId});
            return false;
        });
    dvbatch::DrawBatchBuffers(*pModel, vBuffers, nStage, eType, 2.0f * s, uiCount);
    if (eType == DRAW_SHADED && bSelected)
    {
        DrawSelectedExtras(pModel->GetDrawFlags(), s);
    }
    if (eType == DRAW_SHADED && RecordEnumeration(REC_LIGHTING_STYLE) == 0)
    {
        const OrlLight* pLight = pModel->GetLight();
        DrawGlobalLightingNormals(pModel->GetGlobalLighting(), pLight != nullptr && pLight->IsSelected());
    }
}

// Draws from what the last build left in the draw calls. The base size is read without a parent or
// random source, so the helpers have one size for the whole batch.
void CBatchedLeafNode::DrawSelectedExtras(unsigned int uiDrawFlags, float fScaling)
{
    const float fBaseSize = EvaluateParentProperty(REC_SIZE, nullptr, 0.0f, 0.0f, nullptr);
    if ((uiDrawFlags & dvbatch::c_uiFramesShown) != 0)
    {
        std::vector<const CSkin*> vSkins;
        for (const SChunk& sChunk : m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                vSkins.push_back(&pCall->m_cSkin);
                vSkins.push_back(&pCall->m_cBackSkin);
            }
        }
        dvbatch::DrawSkinFrames(vSkins, 0.3f * fBaseSize, fScaling);
    }
    if ((uiDrawFlags & dvbatch::c_uiAnchorsShown) != 0)
    {
        std::vector<OrlVec3> vSensitivity;
        std::vector<OrlVec3> vPuffiness;
        for (const SChunk& sChunk : m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                // A draw call holds one anchor of each kind, the one its last leaf to compute an
                // anchor stored, so there is one cross per draw call and not one per leaf. Where
                // no leaf computed one, the point is the origin set by ComputeBatch.
                vSensitivity.push_back(pCall->m_vSensitivityAnchor);
                vPuffiness.push_back(pCall->m_vPuffinessAnchor);
            }
        }
        const float h = 0.05f * fBaseSize;
        const float afSensitivity[4] = {1.0f, 0.25f, 1.0f, 1.0f};
        const float afPuffiness[4] = {1.0f, 0.5f, 0.0f, 1.0f};
        dvbatch::DrawCrosses(vSensitivity, h, afSensitivity, 4.0f * fScaling);
        dvbatch::DrawCrosses(vPuffiness, h, afPuffiness, fScaling);
    }
}

void CBatchedLeafNode::DrawGlobalLightingNormals(const SLightingData& sData, bool bLightSelected)
{
    dvkind::SLightingNormalLines sLines;
    // This return has to stay ahead of glPushAttrib, or the push would be left without its pop.
    if (!dvkind::LightingNormalLines(sData, bLightSelected, sLines))
    {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    // With textures and lighting off, the lines show the plain orange set below.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    // One glBegin and glEnd pair spans all chunks. OpenGL allows vertex calls between them but no
    // state changes, so state must be set before this line.
    glBegin(GL_LINES);
    for (const SChunk& sChunk : m_vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            dvkind::EmitNormalLines(pCall->m_cSkin.GetVertices(), pCall->m_cSkin.GetNumVertices(), sLines);
        }
    }
    glEnd();
    glPopAttrib();
}

// Answers a pick: finds the draw call whose front or back buffer owns uiIndex and returns that
// side's material. When none owns it, uiMaterial and nKind are left as they were.
bool CBatchedLeafNode::UsedBufferIndex(int /*nBuffer*/, unsigned int uiIndex, unsigned int& uiMaterial,
                                       int& nKind)
{
    return ForEachMaterialDrawCall(
        [&](SDrawCall& sCall, const SMaterial& sMaterial)
        {
            // 0 means that this draw call does not own the index, 1 means its front buffer, and
            // any other value its back buffer.
            const int nPicked = dvbatch::PickedBuffer(sCall, uiIndex);
            if (nPicked == 0)
            {
                return false;
            }
            uiMaterial = static_cast<unsigned int>(nPicked == 1 ? sMaterial.m_nMaterialId
                                                                : sMaterial.m_nBackMaterialId);
            nKind = c_nLeafKind;
            return true;
        });
}

void CBatchedLeafNode::CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers,
                                                      std::vector<int>& vMaterials, std::vector<bool>& vFlags)
{
    // The generator is tested before GetHost() is called, and an inactive host adds nothing to the
    // three lists.
    if (m_pGenerator == nullptr || !GetHost()->IsActiveForBatching())
    {
        return;
    }
    ForEachMaterialDrawCall(
        [&](SDrawCall& sCall, const SMaterial& sMaterial)
        {
            dvbatch::CollectForOcclusion(sCall, sMaterial.m_nMaterialId, sMaterial.m_nBackMaterialId,
                                         vBuffers, vMaterials, vFlags);
            return false;
        });
}
