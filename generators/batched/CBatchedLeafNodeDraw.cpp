// The batch's own buffers: filled on the workers after every batch, uploaded and drawn on the context's
// thread, picked back to their materials, handed to ambient occlusion and counted in the statistics.
#include "generators/batched/CBatchedLeafNode.h"

#include "model/generator/CGenerator.h"
#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "scene/OrlLight.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <omp.h>

namespace
{
// Render stages of the two leaf wind groups.
constexpr int c_nFirstGroupStage = 8;
constexpr int c_nSecondGroupStage = 10;
// The leaf geometry kind that picking answers.
constexpr int c_nLeafKind = 4;
// Model draw flag: batched geometry shown.
constexpr unsigned int c_uiBatchesShown = 1u << 1;

bool IsLineDraw(EDrawType eType)
{
    return eType == DRAW_WIREFRAME || eType == DRAW_SELECTED_LINES || eType == DRAW_HOVER_LINES;
}
} // namespace

void CBatchedLeafNode::BuildBatchVertexBuffers()
{
    const int nChunks = static_cast<int>(m_vChunks.size());
    const CTreeModel* pModel = GetModel();
    const int nThreads = pModel != nullptr ? pModel->GetComputeThreadCount() : omp_get_max_threads();
#pragma omp parallel for schedule(static) num_threads(nThreads)
    for (int nChunk = 0; nChunk < nChunks; ++nChunk)
    {
        for (auto& pCall : m_vChunks[static_cast<std::size_t>(nChunk)].m_vDrawCalls)
        {
            dvbatch::PrepareDrawCallBuffers(*pCall);
        }
    }
    for (SChunk& sChunk : m_vChunks)
    {
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            dvbatch::FinishDrawCallBuffers(*pCall);
        }
    }
    m_bBuffersDirty = false;
}

void CBatchedLeafNode::RefreshVBs()
{
    for (SChunk& sChunk : m_vChunks)
    {
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            if (dvbatch::IsDrawable(pCall->m_cBuffer))
            {
                pCall->m_cBuffer.RefreshVB();
            }
        }
    }
}

void CBatchedLeafNode::DrawBatch(EDrawType eType, unsigned int& uiCount)
{
    CTreeModel* pModel = GetModel();
    const bool bSelected = m_pGenerator != nullptr && m_pGenerator->IsSelected();
    if (pModel == nullptr || ((eType == DRAW_SELECTED || eType == DRAW_SELECTED_LINES) && !bSelected) ||
        (pModel->GetDrawFlags() & c_uiBatchesShown) == 0)
    {
        return;
    }
    if (m_bBuffersDirty)
    {
        BuildBatchVertexBuffers();
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float s = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    const int nStage = RecordEnumeration(REC_WIND_GROUP) == 1 ? c_nSecondGroupStage : c_nFirstGroupStage;
    if (IsLineDraw(eType))
    {
        glLineWidth(2.0f * s);
    }
    for (SChunk& sChunk : m_vChunks)
    {
        for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < m_vMaterials.size(); ++k)
        {
            SDrawCall& sCall = *sChunk.m_vDrawCalls[k];
            CTreeBuffer* apBuffers[2] = {&sCall.m_cBuffer, &sCall.m_cBackBuffer};
            std::uint32_t* apIds[2] = {&sCall.m_uiPickId, &sCall.m_uiBackPickId};
            const int anMaterials[2] = {m_vMaterials[k].m_nMaterialId, m_vMaterials[k].m_nBackMaterialId};
            for (int b = 0; b < 2; ++b)
            {
                if (!dvbatch::IsDrawable(*apBuffers[b]))
                {
                    continue;
                }
                if (eType == DRAW_PICK)
                {
                    const unsigned int uiId = uiCount++;
                    *apIds[b] = uiId;
                    const float afColour[4] = {static_cast<float>(uiId & 0xffu) / 255.0f,
                                               static_cast<float>((uiId >> 8) & 0xffu) / 255.0f,
                                               static_cast<float>((uiId >> 16) & 0xffu) / 255.0f,
                                               static_cast<float>((uiId >> 24) & 0xffu) / 255.0f};
                    StageDrawServices().SetPickColour(afColour);
                    glColor4fv(afColour);
                }
                glPolygonOffset(1.0f, 2.0f);
                glEnable(GL_POLYGON_OFFSET_FILL);
                if ((eType == DRAW_SHADED || eType == DRAW_PICK || eType == DRAW_DEPTH) &&
                    anMaterials[b] >= 0)
                {
                    pModel->ApplyMaterialAsset(static_cast<unsigned int>(anMaterials[b]), false, false);
                }
                pModel->StartShader(nStage, eType == DRAW_PICK || eType == DRAW_DEPTH,
                                    eType == DRAW_HOVER || eType == DRAW_OUTLINE,
                                    eType == DRAW_SELECTED || IsLineDraw(eType));
                if (IsLineDraw(eType))
                {
                    apBuffers[b]->DrawAsLines();
                }
                else
                {
                    apBuffers[b]->DrawIndexed(eType == DRAW_SHADED ? CTreeBuffer::COLOUR_VERTEX
                                                                   : CTreeBuffer::COLOUR_CURRENT);
                }
                pModel->StopShader(nStage, false);
            }
        }
    }
    glPopAttrib();
    if (eType == DRAW_SHADED && RecordEnumeration(REC_LIGHTING_STYLE) == 0)
    {
        const OrlLight* pLight = pModel->GetLight();
        DrawGlobalLightingNormals(pModel->GetGlobalLighting(), pLight != nullptr && pLight->IsSelected());
    }
}

void CBatchedLeafNode::DrawGlobalLightingNormals(const CTreeModel::SLightingData& sData, bool bLightSelected)
{
    if (sData.m_nNormalMode == 0 || (sData.m_nNormalMode == 1 && !bLightSelected))
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fLength = (pApp != nullptr ? pApp->GetNormalSize() : 1.0f) * sData.m_fNormalScale;
    const unsigned int uiStride =
        sData.m_nNormalStride < 1 ? 1u : static_cast<unsigned int>(sData.m_nNormalStride);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (const SChunk& sChunk : m_vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            const CSkinVertex* pVertices = pCall->m_cSkin.GetVertices();
            const unsigned int uiVertices = pCall->m_cSkin.GetNumVertices();
            for (unsigned int i = 0; pVertices != nullptr && i < uiVertices; i += uiStride)
            {
                const OrlVec3& P = pVertices[i].m_vecPosition;
                const OrlVec3 Q = P + pVertices[i].m_vecNormal * fLength;
                glVertex3f(P.x, P.y, P.z);
                glVertex3f(Q.x, Q.y, Q.z);
            }
        }
    }
    glEnd();
    glPopAttrib();
}

bool CBatchedLeafNode::UsedBufferIndex(int /*nBuffer*/, unsigned int uiIndex, unsigned int& uiMaterial,
                                       int& nKind)
{
    for (const SChunk& sChunk : m_vChunks)
    {
        for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < m_vMaterials.size(); ++k)
        {
            const SDrawCall& sCall = *sChunk.m_vDrawCalls[k];
            if (!dvbatch::IsDrawable(sCall.m_cBuffer))
            {
                continue;
            }
            if (uiIndex == sCall.m_uiPickId)
            {
                uiMaterial = static_cast<unsigned int>(m_vMaterials[k].m_nMaterialId);
                nKind = c_nLeafKind;
                return true;
            }
            if (dvbatch::IsDrawable(sCall.m_cBackBuffer) && uiIndex == sCall.m_uiBackPickId)
            {
                uiMaterial = static_cast<unsigned int>(m_vMaterials[k].m_nBackMaterialId);
                nKind = c_nLeafKind;
                return true;
            }
        }
    }
    return false;
}

void CBatchedLeafNode::CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers,
                                                      std::vector<int>& vMaterials, std::vector<bool>& vFlags)
{
    if (m_pGenerator == nullptr || !m_pGenerator->IsActiveForBatching())
    {
        return;
    }
    for (SChunk& sChunk : m_vChunks)
    {
        for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < m_vMaterials.size(); ++k)
        {
            SDrawCall& sCall = *sChunk.m_vDrawCalls[k];
            if (sCall.m_cBuffer.NumIndices() != 0)
            {
                vBuffers.push_back(&sCall.m_cBuffer);
                vMaterials.push_back(m_vMaterials[k].m_nMaterialId);
                vFlags.push_back(true);
            }
            if (sCall.m_cBackBuffer.NumIndices() != 0)
            {
                vBuffers.push_back(&sCall.m_cBackBuffer);
                vMaterials.push_back(m_vMaterials[k].m_nBackMaterialId);
                vFlags.push_back(true);
            }
        }
    }
}

void CBatchedLeafNode::UpdateStats(unsigned int* pAll, unsigned int* pSelected, unsigned int* pAllTypes,
                                   unsigned int* pSelectedTypes, OrlBox3& cAllBox, OrlBox3& cSelectedBox)
{
    const bool bSelected = m_pGenerator != nullptr && m_pGenerator->IsSelected();
    unsigned int uiPolygons = 0;
    for (SChunk& sChunk : m_vChunks)
    {
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            uiPolygons += pCall->m_cBuffer.GetPolygonCount() + pCall->m_cBackBuffer.GetPolygonCount();
            const OrlBox3& cBox = pCall->m_cSkin.GetProcessingValues();
            if (cBox.IsValid())
            {
                cAllBox.ExpandAround(cBox.m_vecMin);
                cAllBox.ExpandAround(cBox.m_vecMax);
            }
            if (bSelected && pCall->m_cBounds.IsValid())
            {
                cSelectedBox.ExpandAround(pCall->m_cBounds.m_vecMin);
                cSelectedBox.ExpandAround(pCall->m_cBounds.m_vecMax);
            }
        }
    }
    CTreeModel* pModel = GetModel();
    const unsigned int uiType = pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes()
                                    ? static_cast<unsigned int>(CTreeBuffer::c_nQuads)
                                    : static_cast<unsigned int>(CTreeBuffer::c_nTriangles);
    constexpr int c_nSlot = 8;
    if (pAll != nullptr)
    {
        pAll[c_nSlot] += uiPolygons;
    }
    if (pAllTypes != nullptr)
    {
        pAllTypes[c_nSlot] = uiType;
    }
    if (bSelected)
    {
        if (pSelected != nullptr)
        {
            pSelected[c_nSlot] += uiPolygons;
        }
        if (pSelectedTypes != nullptr)
        {
            pSelectedTypes[c_nSlot] = uiType;
        }
    }
}

std::string CBatchedLeafNode::GetBatchCountMessage()
{
    return dvbatch::GroupedCount(GetBatchCount());
}
