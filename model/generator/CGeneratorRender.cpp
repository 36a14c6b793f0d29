// CGenerator's render buffers: gathering the nodes' skins per level, stage and material, drawing them by
// draw type, the highlight index lists, picking and the drawing statistics.

#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "model/services/CStageDrawServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include <GL/gl.h>

#include <string>

namespace
{
// Stages with a fixed meaning for drawing.
constexpr int c_nBranchBlendStage = 1;
// Draw skips this stage unless the edit mode is 1 or at least 3. Its shaded draw takes the model's
// pass-through branch material instead of the record's own.
constexpr int c_nNeutralBranchStage = 2;
constexpr int c_nPlainStage = 15;
// Zones are left out of billboard rendering and of the depth draw, and they are drawn in the
// current colour rather than in vertex colours.
constexpr int c_nZoneStage = 16;
constexpr int c_nOverlayStage = 17;
constexpr int c_nStitchBlendStage = 21;
// The stage drawn with its material's alternate form.
constexpr int c_nAlternateMaterialStage = 18;

using EShader = CTreeModel::SRenderStage::EShader;

// Guards each use of GetRenderStage here. Callers treat a stage outside the model's table as
// having no program, lying in layer 0 and being neither switched off nor filtered.
bool IsModelStage(int nStage)
{
    return nStage >= 0 && nStage < CTreeModel::c_nNumRenderStages;
}

// Without an application the mode reads as 0. The drawing code tests for "below 1", where a
// selection means the whole generator, and for 1 and up, where it means the nodes in the index
// lists.
int EditMode()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? static_cast<int>(OrlSysApp::m_pOrlSysApp->GetEditMode()) : 0;
}

// DRAW_OUTLINE is not among these: its caller has already set the polygon mode to lines, so it
// goes through the ordinary indexed draw.
bool IsLineType(EDrawType eType)
{
    return eType == DRAW_WIREFRAME || eType == DRAW_SELECTED_LINES || eType == DRAW_HOVER_LINES;
}

// Stages whose polygons count as the generator's own.
bool CountsAsOwnPolygons(int nStage)
{
    // Stages 2, 11 to 14 and everything from 16 up are left out. They still reach the model's
    // statistics through CountBuffer, but not m_nPolygonCount.
    switch (nStage)
    {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 15:
            return true;
        default:
            return false;
    }
}

void EmptyList(CGenerator::SIndexList& sList)
{
    // The GPU buffer's handle is kept for the next upload and is freed with the record. An emptied
    // list is not drawn from it, because DrawTreeBufferForStageInRange returns when there are no
    // indices.
    sList.m_vIndices.clear();
    sList.m_uiBones = 0;
    sList.m_uiProxies = 0;
}

// Uploads a list when a context is current (drawing falls back on the list's own indices without
// one); a failed upload leaves the list without a GPU buffer, so that it draws from memory, and the
// application is told as of every failed buffer upload.
void UploadList(CGenerator::SIndexList& sList)
{
    if (sList.m_vIndices.empty() || !CTreeBuffer::HasCurrentContext())
    {
        return;
    }
    std::string strError;
    if (!CTreeBuffer::UploadIndexList(sList.m_uiIndexBuffer, sList.m_vIndices, strError) &&
        OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->NotifyThatVBOsFailed(strError);
    }
}

// The pick identifier's four bytes, lowest first, as the current colour and as the shaders' pick colour.
void SetPickColour(unsigned int uiId)
{
    // Identifier 0x00000102 gives the bytes 2, 1, 0, 0, so red is 2/255 and green 1/255. The top
    // byte travels in alpha, which is why DisableShading turns off blending and the alpha test
    // before a pick: either could change or drop the colour.
    const float afColour[4] = {
        static_cast<float>(uiId & 0xffu) / 255.0f, static_cast<float>((uiId >> 8) & 0xffu) / 255.0f,
        static_cast<float>((uiId >> 16) & 0xffu) / 255.0f, static_cast<float>((uiId >> 24) & 0xffu) / 255.0f};
    StageDrawServices().SetPickColour(afColour);
    glColor4ub(static_cast<GLubyte>(uiId & 0xffu), static_cast<GLubyte>((uiId >> 8) & 0xffu),
               static_cast<GLubyte>((uiId >> 16) & 0xffu), static_cast<GLubyte>((uiId >> 24) & 0xffu));
}

void DisableShading()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

// The state of a stage before its shaded draw.
void SetShadedStageState(int nStage, bool bSelected)
{
    // The default for every stage; the blend stages below loosen it. Draw pushes the attributes
    // before this and pops them afterwards, so nothing set here has to be undone by hand.
    glDepthFunc(GL_LESS);
    switch (nStage)
    {
        case c_nBranchBlendStage:
        case c_nStitchBlendStage:
            // A positive offset pushes the faces away from the viewer, so geometry drawn on the
            // same surface without an offset stays in front.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 2.0f);
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            // Lets fragments at exactly the stored depth through, which GL_LESS would reject.
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_ALPHA_TEST);
            CTreeBuffer::BlendOverAddingAlpha();
            break;
        case 3:
        case 5:
        case 11:
        case 12:
        case 13:
        case 14:
        case 19:
            // These stages keep their true depth, so they lie in front of offset stages that share
            // their surface.
            break;
        case c_nPlainStage:
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Twice the default offset. On a face seen head on the slope term is zero, which
            // leaves 4 units against the default's 2, so this stage falls behind a default stage
            // on the same surface.
            glPolygonOffset(2.0f, 4.0f);
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glDisable(GL_ALPHA_TEST);
            CTreeBuffer::BlendOverAddingAlpha();
            break;
        case c_nZoneStage:
            CTreeBuffer::BlendOverAddingAlpha();
            glDisable(GL_ALPHA_TEST);
            // Opaque yellow when selected, otherwise white at a quarter opacity. The colour counts
            // because DrawTreeBufferForStage draws zones and overlays with COLOUR_CURRENT.
            if (bSelected)
            {
                glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            }
            else
            {
                glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
            }
            break;
        case c_nOverlayStage:
            CTreeBuffer::BlendOverAddingAlpha();
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            glColor4f(0.0f, 0.0f, 0.0f, 0.1f);
            break;
        default:
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 2.0f);
            break;
    }
}

// Calls fn(key, record) for every record of every pass of one level, in key order.
template <class F>
void ForEachRecord(std::vector<CGenerator::SRenderPass>& vPasses, F&& fn)
{
    // Records are dereferenced without a null test, because ContributeSkinToBuffer fills each new
    // map entry at once. The callback must not add or remove records, since the walk is over the
    // live maps.
    for (CGenerator::SRenderPass& mapPass : vPasses)
    {
        for (auto& cEntry : mapPass)
        {
            fn(cEntry.first, *cEntry.second);
        }
    }
}

// Empties a record's buffer and forgets its skins' ranges.
void EmptyRecord(CGenerator::SRenderData& sData)
{
    // Buffer and ranges have to go together: the ranges are index positions in this buffer and
    // would point at other skins' indices after a refill. The record itself and its highlight
    // lists stay.
    sData.m_cBuffer.Clear();
    sData.m_mapSkinRanges.clear();
}

// Every attribute group that drawing one record changes, so that the caller's state comes back.
constexpr GLbitfield c_uiRecordAttributes = GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT |
                                            GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT;
} // namespace

// eKind indexes the stage's shader table. Without a model, or for a stage outside its table,
// program 0 is handed on instead. Constants that the program uploads when bound, such as the pick
// colour, must be set before this call.
void CGenerator::BindStageShader(int nStage, int eKind)
{
    const unsigned int uiShader = m_pModel != nullptr && IsModelStage(nStage)
                                      ? m_pModel->GetRenderStage(nStage).m_auiShaders[eKind]
                                      : 0u;
    StageDrawServices().BindShader(m_pModel, nStage, eKind, uiShader);
}

// The pass-through material replaces the record's own only when the caller asks for it, which the
// shaded draw does for the neutral branch stage. Picking and depth pass false and so use the
// record's own material there too.
void CGenerator::ApplyRecordMaterial(int nStage, unsigned int uiMaterialId, bool bNeutralBranch)
{
    if (m_pModel == nullptr)
    {
        return;
    }
    if (bNeutralBranch)
    {
        m_pModel->ApplyBranchPassThroughMaterial();
        return;
    }
    m_pModel->ApplyMaterialAsset(uiMaterialId, nStage == c_nAlternateMaterialStage, false, false, false);
}

// Tests the stage's mask against the model's active stages: a mask of 6 and an active mask of 4
// share a bit, so the stage is on, while a mask of 0 is never on. Without a model, or for a stage
// outside its table, the answer is yes.
bool CGenerator::IsStageActive(int nStage) const
{
    if (m_pModel == nullptr || !IsModelStage(nStage))
    {
        return true;
    }
    const unsigned int uiEnableMask =
        static_cast<unsigned int>(m_pModel->GetRenderStage(nStage).m_nDrawFlagMask);
    return (uiEnableMask & m_pModel->m_uiActiveStageMask) != 0;
}

// The same stage mask as in IsStageActive, held against the model's draw flags. Draw needs both
// tests to pass, whereas UpdateStats asks only the first, so a stage filtered out by the draw
// flags is still counted.
bool CGenerator::IsStageInDrawFlags(int nStage) const
{
    if (m_pModel == nullptr || !IsModelStage(nStage))
    {
        return true;
    }
    const unsigned int uiMask = static_cast<unsigned int>(m_pModel->GetRenderStage(nStage).m_nDrawFlagMask);
    return (uiMask & m_pModel->GetDrawFlags()) != 0;
}

// The record owns the index buffers of its three lists. They live through every EmptyList and are
// released only here, so a list must not be copied into another owner that would free the same
// handle.
CGenerator::SRenderData::~SRenderData()
{
    CTreeBuffer::FreeBufferObject(m_sSelected.m_uiIndexBuffer);
    CTreeBuffer::FreeBufferObject(m_sHover.m_uiIndexBuffer);
    CTreeBuffer::FreeBufferObject(m_sNode.m_uiIndexBuffer);
}

// Entry point for the geometry that CreateVertexBuffers asks the nodes for. The level and pass
// must already exist; the record for the stage and material is made on first use. Pick index and
// proxy and bone counts are the contributing node's.
void CGenerator::ContributeSkinToBuffer(ERenderStage eStage, int nPickIndex, int nPartCode, int nLod,
                                        int nPass, unsigned int uiMaterialId, CSkin* pSkin,
                                        unsigned int uiProxyCount, unsigned int uiBoneCount,
                                        unsigned int uiCountC)
{
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()) || nPass < 0 ||
        nPass >= static_cast<int>(m_vRenderPasses[nLod].size()))
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning>Generator %s has no render pass %d at level of detail %d\n", GetName().c_str(),
                nPass, nLod);
        }
        return;
    }
    // Indexing the map inserts an empty pointer for a new key, which is filled right below so that
    // no null record stays behind. The choice of holding vertices is set before the first skin
    // goes in.
    std::unique_ptr<SRenderData>& pData = m_vRenderPasses[nLod][nPass][SRenderKey{eStage, uiMaterialId}];
    if (!pData)
    {
        pData = std::make_unique<SRenderData>();
        pData->m_cBuffer.SetHoldsVertices(BuffersHoldVertices());
    }
    CTreeBuffer& cBuffer = pData->m_cBuffer;
    cBuffer.m_uiContributionCount += uiCountC;
    cBuffer.m_eRenderStage = eStage;
    // A call without a skin, or with one that has no vertices, still creates the record and adds
    // its counts, but leaves no range behind.
    if (pSkin != nullptr && pSkin->GetNumVertices() > 0)
    {
        const bool bAnimation = m_pModel != nullptr && m_pModel->m_bAnimation;
        // While CreateVertexBuffers is filling, only the skin's place is reserved and the vertices
        // are copied later in one go. At other times the skin is added completely at once.
        const unsigned int uiStart = m_bPendingSkinCopies ? cBuffer.AddPending(pSkin, nPickIndex, bAnimation)
                                                          : cBuffer.Add(pSkin, nPickIndex, bAnimation);
        // The range runs from the first index up to, but not including, the end: a skin that
        // starts at 300 and leaves the buffer with 420 indices is stored as {300, 420}. A skin
        // added again to the same record replaces its earlier range.
        pData->m_mapSkinRanges[pSkin] = {uiStart, cBuffer.NumIndices()};
    }
    if (eStage == c_nZoneStage)
    {
        cBuffer.m_bStage16 = true;
    }
    // One part code per record: the last contributor's value stays, and UsedBufferIndex reports it
    // for a pick anywhere in the record.
    pData->m_nPartCode = nPartCode;
    cBuffer.m_uiProxyCount += uiProxyCount;
    cBuffer.m_uiBoneCount += uiBoneCount;
}

// Looks through the records of one level in key order and stops at the first that holds the skin.
// The two outputs are written only on success. The returned buffer belongs to its record, so the
// pointer ends with the record.
const CTreeBuffer* CGenerator::FindSkinBuffer(const CSkin* pSkin, int nLod, unsigned int& uiFirst,
                                              unsigned int& uiEnd) const
{
    if (pSkin == nullptr || nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return nullptr;
    }
    for (const SRenderPass& mapPass : m_vRenderPasses[static_cast<std::size_t>(nLod)])
    {
        for (const auto& cEntry : mapPass)
        {
            const auto itRange = cEntry.second->m_mapSkinRanges.find(pSkin);
            if (itRange != cEntry.second->m_mapSkinRanges.end())
            {
                uiFirst = itRange->second.first;
                uiEnd = itRange->second.second;
                return &cEntry.second->m_cBuffer;
            }
        }
    }
    return nullptr;
}

// Fills one level of detail: empty the old records if needed, let each node add its skins, copy
// the vertices, finish the buffers. Levels are meant to come in ascending order, as the last one
// ends the rebuild.
void CGenerator::CreateVertexBuffers(int nLod, int nLodCount, bool bKeepBuffers)
{
    // A hidden generator returns with m_bRebuildVertexBuffers still set, so its buffers can be
    // built by a later call once it is shown.
    if (IsHidden() || !m_bRebuildVertexBuffers || nLod < 0)
    {
        return;
    }
    const bool bStarted = HasAtLeastStartedComputing();
    if (nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        m_vRenderPasses.resize(static_cast<std::size_t>(nLod) + 1);
    }
    // Taken only after the resize above, which may move the levels and would leave an earlier
    // reference dangling.
    std::vector<SRenderPass>& vPasses = m_vRenderPasses[nLod];
    vPasses.resize(1);
    // Records made for the other choice of holding vertices are emptied and filled again whole, every node
    // contributing again, so that no buffer holds the vertices of some of its skins and not of others.
    const bool bHold = BuffersHoldVertices();
    bool bOtherHolding = false;
    ForEachRecord(vPasses, [&](const SRenderKey&, SRenderData& sData)
                  { bOtherHolding = bOtherHolding || sData.m_cBuffer.HoldsVertices() != bHold; });
    // Without bKeepBuffers the records are always emptied. With it they are emptied only on a full
    // refill or when the choice of holding vertices has changed.
    const bool bClear = bOtherHolding || (bKeepBuffers ? m_bRefillAll : true);

    // One pass: its records are filled by one thread, the node kinds appending in list order.
    const int nPassCount = static_cast<int>(vPasses.size());
    // Tells the nodes to contribute again. Level 0 needs it only after an edit or when the holding
    // choice changed; every other level asks for it each time.
    const bool bRefill = nLod != 0 || m_bEditedInEditMode || bOtherHolding;
    for (int nPass = 0; nPass < nPassCount; ++nPass)
    {
        if (bClear)
        {
            for (auto& cEntry : vPasses[nPass])
            {
                EmptyRecord(*cEntry.second);
                cEntry.second->m_cBuffer.SetHoldsVertices(bHold);
            }
        }
        // If computing has not started, the records may be emptied but nothing is added, and the
        // flags below are still updated.
        if (bStarted)
        {
            // Makes ContributeSkinToBuffer reserve places instead of copying. It must be reset
            // after the loop, because a contribution made later would wait for a copy that does
            // not come.
            m_bPendingSkinCopies = true;
            for (std::size_t j = 0; j < m_vNodes.size(); ++j)
            {
                // The node's position in m_vNodes goes along as its index. PickNode turns a pixel
                // back into a node by the same position, so the list's order must hold from
                // filling to picking.
                m_vNodes[j]->FillTreeBuffers(static_cast<int>(j), nLod, nPass, nPassCount, bRefill);
            }
            m_bPendingSkinCopies = false;
        }
    }
    m_bEditedInEditMode = false;
    if (bStarted)
    {
        // The nodes' skins were added in node order; their vertices are copied now, skin by skin on the
        // team, into the places and with the extents the adds gave.
        std::vector<CTreeBuffer*> vBuffers;
        ForEachRecord(vPasses,
                      [&](const SRenderKey&, SRenderData& sData) { vBuffers.push_back(&sData.m_cBuffer); });
        // Must come before Finish, as until now the buffers hold only reserved places for these
        // skins. The pointers collected above stay valid because each record is a separate
        // allocation.
        CTreeBuffer::CopyPendingSkins(vBuffers);
        ForEachRecord(vPasses, [](const SRenderKey&, SRenderData& sData) { sData.m_cBuffer.Finish(); });
    }
    BuildBatchVertexBuffers();
    // With three levels, calls for 0 and 1 leave the flag set so that the next level still gets
    // past the test at the top; the call for 2 clears it.
    if (nLod >= nLodCount - 1)
    {
        m_bRebuildVertexBuffers = false;
    }
    m_bRefillAll = false;
}

bool CGenerator::BuffersHoldVertices() const
{
    return m_pModel == nullptr || m_pModel->RenderBuffersHoldVertices();
}

// With an unchanged number of levels the records are kept and only emptied, ready to be filled
// again. A different number frees them all first. A negative count is taken as zero.
void CGenerator::ClearVertexBuffers(int nLodCount)
{
    if (nLodCount < 0)
    {
        nLodCount = 0;
    }
    if (static_cast<int>(m_vRenderPasses.size()) != nLodCount)
    {
        ClearTreeBuffers();
        m_vRenderPasses.resize(static_cast<std::size_t>(nLodCount));
    }
    // Both flags are needed: the first lets CreateVertexBuffers run at all, the second makes the
    // nodes of level 0 contribute again to the emptied records.
    m_bRebuildVertexBuffers = true;
    m_bEditedInEditMode = true;
    for (std::vector<SRenderPass>& vPasses : m_vRenderPasses)
    {
        ForEachRecord(vPasses, [](const SRenderKey&, SRenderData& sData) { EmptyRecord(sData); });
    }
}

void CGenerator::ClearTreeBuffers()
{
    // The records free their GPU objects while the caller's context is current.
    m_vRenderPasses.clear();
}

// Draws one level for one draw type and returns true when a shaded record belongs to a later
// layer, so the caller knows to come back. With records in layers 0 and 1, the call for layer 0
// draws the first and returns true; the call for layer 1 draws the second and returns false. Other
// draw types ignore the layers of the records.
bool CGenerator::Draw(EDrawType eType, int nLod, int nLayer, unsigned int& uiPickCounter,
                      bool bTranslucentPass)
{
    if (eType == DRAW_PICK && nLayer == 0)
    {
        // Identifiers of an earlier picking pass name other records now, whether or not this
        // generator draws in this one.
        for (std::vector<SRenderPass>& vPasses : m_vRenderPasses)
        {
            ForEachRecord(vPasses, [](const SRenderKey&, SRenderData& sData) { sData.m_uiPickId = ~0u; });
        }
    }
    if (!m_bActive || IsHidden() || IsHiddenDuringCompute())
    {
        return false;
    }
    const int nEditMode = EditMode();
    // A batch node replaces the generator's own records. It draws everything in layer 0 and never
    // asks for a further layer.
    if (m_pBatchNode)
    {
        if (nLayer != 0)
        {
            return false;
        }
        bool bDraw = false;
        switch (eType)
        {
            case DRAW_SELECTED:
            case DRAW_SELECTED_LINES:
                bDraw = IsSelected();
                break;
            case DRAW_HOVER:
                bDraw = m_pModel != nullptr && m_pModel->m_pHoverObject == this;
                break;
            case DRAW_SHADED:
            case DRAW_PICK:
            case DRAW_DEPTH:
            case DRAW_WIREFRAME:
                bDraw = true;
                break;
            default:
                break;
        }
        if (bDraw)
        {
            glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
            m_pBatchNode->DrawBatch(eType, uiPickCounter);
            glPopAttrib();
        }
        return false;
    }
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return false;
    }
    // Outside edit mode an unselected generator has nothing to highlight. In edit mode it may
    // still have selected nodes in its lists, so it goes on.
    if ((eType == DRAW_SELECTED || eType == DRAW_SELECTED_LINES || eType == DRAW_NODE_POINTS) &&
        !IsSelected() && nEditMode < 1)
    {
        return false;
    }

    const bool bBillboards = m_pModel != nullptr && m_pModel->m_bBillboardRendering;
    bool bLaterLayer = false;
    for (SRenderPass& mapPass : m_vRenderPasses[nLod])
    {
        for (auto& cEntry : mapPass)
        {
            const int nStage = cEntry.first.m_eRenderStage;
            SRenderData* pData = cEntry.second.get();
            if (eType == DRAW_PICK)
            {
                pData->m_uiPickId = ~0u;
                // A ghosted generator cannot be picked. It leaves before taking an identifier from
                // the counter, so the numbers of the other generators stay without gaps.
                if (m_bGhosted)
                {
                    return false;
                }
            }
            if (nStage == c_nOverlayStage)
            {
                // In shaded drawing the overlay waits for the translucent pass. Other draw types
                // get past this test, and several of them turn the overlay away in
                // DrawRecordByType.
                if (eType == DRAW_SHADED && !bTranslucentPass)
                {
                    continue;
                }
                if (bBillboards)
                {
                    continue;
                }
            }
            // Modes 0 and 2 skip the neutral branches; modes 1 and 3 draw them.
            if (nStage == c_nNeutralBranchStage && (nEditMode < 1 || nEditMode == 2))
            {
                continue;
            }
            if (nStage == c_nZoneStage && bBillboards)
            {
                continue;
            }
            // Tested before the layer, so that an empty record does not make the caller come back
            // for a layer on its account.
            if (pData->m_cBuffer.NumIndices() == 0)
            {
                continue;
            }
            const int nDrawLayer =
                m_pModel != nullptr && IsModelStage(nStage) ? m_pModel->GetRenderStage(nStage).m_nPass : 0;
            if (eType == DRAW_SHADED)
            {
                // Exactly one layer matches each record, so it is drawn once over the whole run of
                // layers. An earlier call only notes that more is to come.
                if (nLayer < nDrawLayer)
                {
                    bLaterLayer = true;
                    continue;
                }
                if (nLayer > nDrawLayer)
                {
                    continue;
                }
            }
            if (!IsStageActive(nStage) || !IsStageInDrawFlags(nStage))
            {
                continue;
            }
            // Pushed and popped around each single record, so that one stage's offset, blending,
            // depth test or colour does not carry over to the next.
            glPushAttrib(c_uiRecordAttributes);
            DrawRecordByType(eType, nStage, cEntry.first.m_uiMaterialId, pData, uiPickCounter, nEditMode);
            glPopAttrib();
        }
    }
    return bLaterLayer;
}

// Chooses between the record's whole buffer and one of its index lists. Whole buffers serve a
// selection outside edit mode or a hovered generator; the lists serve selected or hovered nodes.
// It changes GL state freely and relies on Draw to restore it.
void CGenerator::DrawRecordByType(EDrawType eType, int nStage, unsigned int uiMaterialId, SRenderData* pData,
                                  unsigned int& uiPickCounter, int nEditMode)
{
    switch (eType)
    {
        case DRAW_SELECTED:
        case DRAW_SELECTED_LINES:
            // A zone shows its selection by colour in the shaded draw, so only the selection's
            // lines are drawn here, not a filled highlight.
            if (nStage == c_nZoneStage && eType == DRAW_SELECTED)
            {
                return;
            }
            if (nStage == c_nBranchBlendStage && CTreeModel::GetSelectionStyle() == 1)
            {
                glEnable(GL_POLYGON_OFFSET_LINE);
                // The negative offset pulls the lines towards the viewer, so they are not hidden
                // by the surface they trace.
                glPolygonOffset(-1.0f, -4.0f);
                // Must be set here, since neither drawing method treats DRAW_OUTLINE as a line
                // type. With fill mode the outline would come out as solid faces.
                glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                glEnable(GL_CULL_FACE);
                if (nEditMode < 1 && IsSelected())
                {
                    DrawTreeBufferForStage(DRAW_OUTLINE, nStage, pData, uiPickCounter);
                }
                else if (nEditMode > 0)
                {
                    DrawTreeBufferForStageInRange(DRAW_OUTLINE, nStage, pData, pData->m_sSelected);
                }
                glDisable(GL_POLYGON_OFFSET_LINE);
                glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                glDisable(GL_CULL_FACE);
                return;
            }
            if (nEditMode < 1 && IsSelected())
            {
                DrawTreeBufferForStage(eType, nStage, pData, uiPickCounter);
            }
            else if (nEditMode >= 1)
            {
                DrawTreeBufferForStageInRange(eType, nStage, pData, pData->m_sSelected);
            }
            return;
        case DRAW_HOVER:
        case DRAW_HOVER_LINES:
            if (nStage == c_nOverlayStage)
            {
                return;
            }
            // The flag is set when the generator itself is hovered, and then everything is
            // highlighted. Otherwise only the hovered node's indices are, and an empty list draws
            // nothing.
            if (m_bHoverHighlight)
            {
                DrawTreeBufferForStage(eType, nStage, pData, uiPickCounter);
            }
            else
            {
                DrawTreeBufferForStageInRange(eType, nStage, pData, pData->m_sHover);
            }
            return;
        case DRAW_PICK:
            DisableShading();
            ApplyRecordMaterial(nStage, uiMaterialId, false);
            DrawTreeBufferForStage(eType, nStage, pData, uiPickCounter);
            return;
        case DRAW_DEPTH:
            if (nStage == c_nZoneStage || nStage == c_nOverlayStage)
            {
                return;
            }
            // Only switches the offset on. The factor and units stay those already in force when
            // the depth draw began.
            glEnable(GL_POLYGON_OFFSET_FILL);
            ApplyRecordMaterial(nStage, uiMaterialId, false);
            DrawTreeBufferForStage(eType, nStage, pData, uiPickCounter);
            return;
        case DRAW_WIREFRAME:
            if (nStage == c_nOverlayStage)
            {
                return;
            }
            DrawTreeBufferForStage(eType, nStage, pData, uiPickCounter);
            return;
        case DRAW_NODE_POINTS:
            // Holds just the node that was passed to RebuildNodeBuffers, not the whole selection.
            DrawTreeBufferForStageInRange(eType, nStage, pData, pData->m_sNode);
            return;
        case DRAW_SHADED:
            // Set on every shaded draw, also to 0, because the value would otherwise remain from a
            // ghosted generator drawn before. It comes before the draw below, which binds the
            // program.
            StageDrawServices().SetGhostConstant(m_bGhosted ? 1.0f : 0.0f);
            SetShadedStageState(nStage, IsSelected());
            if (pData->m_cBuffer.NumIndices() > 0)
            {
                ApplyRecordMaterial(nStage, uiMaterialId, nStage == c_nNeutralBranchStage);
            }
            StageDrawServices().SaveConstant();
            DrawTreeBufferForStage(eType, nStage, pData, uiPickCounter);
            StageDrawServices().RestoreConstant();
            return;
        default:
            return;
    }
}

// Draws the record's whole buffer in the form its draw type needs. DRAW_NODE_POINTS is turned
// away, as it exists only for index lists. All tests that can refuse come before the pick
// identifier is taken, so a refused record uses up no number.
void CGenerator::DrawTreeBufferForStage(EDrawType eType, ERenderStage eStage, SRenderData* pData,
                                        unsigned int& uiPickCounter)
{
    if (pData == nullptr || !CTreeBuffer::HasCurrentContext())
    {
        return;
    }
    if ((eStage == c_nZoneStage || eStage == c_nOverlayStage) && m_pModel != nullptr &&
        m_pModel->m_bHideOverlays)
    {
        return;
    }
    switch (eType)
    {
        case DRAW_SHADED:
        case DRAW_DEPTH:
        case DRAW_SELECTED:
        case DRAW_HOVER:
        case DRAW_OUTLINE:
        case DRAW_WIREFRAME:
        case DRAW_SELECTED_LINES:
        case DRAW_HOVER_LINES:
            break;
        case DRAW_PICK:
            break;
        default:
            return;
    }
    // The pick colour is one of the constants that binding the program uploads: it is set first, or the
    // record would be drawn in the colour of the one before it.
    if (eType == DRAW_PICK)
    {
        // The counter is the caller's and is shared by reference, so each record drawn in a
        // picking pass gets its own number: at 7 this record takes 7 and the next one 8. The
        // number is kept for FindPickedRecord.
        const unsigned int uiId = uiPickCounter++;
        pData->m_uiPickId = uiId;
        SetPickColour(uiId);
    }
    BindStageShader(eStage, eType == DRAW_SHADED                        ? EShader::SHADER_NORMAL
                            : eType == DRAW_PICK || eType == DRAW_DEPTH ? EShader::SHADER_DEPTH
                                                                        : EShader::SHADER_SOLID);
    if (eStage == c_nOverlayStage)
    {
        // The translucent overlay is tested against the depth buffer but must not write to it, or
        // it would hide geometry drawn behind it afterwards.
        glDepthMask(GL_FALSE);
    }
    if (IsLineType(eType))
    {
        pData->m_cBuffer.DrawAsLines();
    }
    else
    {
        // Shaded geometry shows its vertex colours; the overlays take the highlight colour.
        const bool bVertexColours =
            eType == DRAW_SHADED && eStage != c_nZoneStage && eStage != c_nOverlayStage;
        pData->m_cBuffer.DrawIndexed(bVertexColours ? CTreeBuffer::COLOUR_VERTEX
                                                    : CTreeBuffer::COLOUR_CURRENT);
    }
    if (eStage == c_nOverlayStage)
    {
        glDepthMask(GL_TRUE);
    }
}

// Draws only the listed indices over the record's vertices, always with the solid program. Shaded
// and pick draws are refused, since they work on whole records.
void CGenerator::DrawTreeBufferForStageInRange(EDrawType eType, ERenderStage eStage, SRenderData* pData,
                                               const SIndexList& sList)
{
    if (pData == nullptr || sList.m_vIndices.empty() || !CTreeBuffer::HasCurrentContext())
    {
        return;
    }
    if ((eStage == c_nZoneStage || eStage == c_nOverlayStage) && m_pModel != nullptr &&
        m_pModel->m_bHideOverlays)
    {
        return;
    }
    if (eType == DRAW_PICK || eType == DRAW_SHADED)
    {
        return;
    }
    BindStageShader(eStage, EShader::SHADER_SOLID);
    if (IsLineType(eType))
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else if (eType == DRAW_NODE_POINTS)
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    }
    // Without an uploaded index buffer the list's own indices are drawn.
    pData->m_cBuffer.DrawIndexedInRange(sList.m_uiIndexBuffer,
                                        static_cast<unsigned int>(sList.m_vIndices.size()),
                                        sList.m_uiIndexBuffer == 0 ? sList.m_vIndices.data() : nullptr);
    // Also undoes the line mode that DrawRecordByType sets for an outline, so the next draw starts
    // from filled faces.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Copies the index ranges of a node's skins from each record into that record's own list, chosen
// by member pointer. A node with skins in several records thus ends up in several lists. The level
// must already be checked by the caller, and the ranges must come from the current fill.
void CGenerator::AddNodeSkinsToLists(int nLod, CNode* pNode, SIndexList SRenderData::*pList,
                                     SIndexList SRenderData::*pSecondList)
{
    std::vector<CSkin*> vSkins;
    pNode->GetRenderedSkins(nLod, vSkins, false);
    bool bFirst = true;
    for (CSkin* pSkin : vSkins)
    {
        ForEachRecord(m_vRenderPasses[nLod],
                      [&](const SRenderKey&, SRenderData& sData)
                      {
                          const auto itRange = sData.m_mapSkinRanges.find(pSkin);
                          if (itRange == sData.m_mapSkinRanges.end())
                          {
                              return;
                          }
                          SIndexList& sList = sData.*pList;
                          // Bones and proxies belong to the node, not to a skin, so they are
                          // counted once, in the first record that holds one of its skins. A node
                          // with 5 bones spread over three records adds 5, 0 and 0, and the sum
                          // over the records is right. The second list gets indices only.
                          if (bFirst)
                          {
                              sList.m_uiBones += static_cast<unsigned int>(pNode->GetNumBones(nLod));
                              sList.m_uiProxies += static_cast<unsigned int>(pNode->GetNumProxies(nLod));
                              bFirst = false;
                          }
                          sData.m_cBuffer.AddIndicesInRange(sList.m_vIndices, itRange->second.first,
                                                            itRange->second.second);
                          if (pSecondList != nullptr)
                          {
                              sData.m_cBuffer.AddIndicesInRange((sData.*pSecondList).m_vIndices,
                                                                itRange->second.first,
                                                                itRange->second.second);
                          }
                      });
    }
}

void CGenerator::UploadLists(int nLod, SIndexList SRenderData::*pList)
{
    ForEachRecord(m_vRenderPasses[nLod],
                  [&](const SRenderKey&, SRenderData& sData) { UploadList(sData.*pList); });
}

// Unlike UploadLists this checks the level itself, so it may be called for a level that has no
// records yet.
void CGenerator::ClearLists(int nLod, SIndexList SRenderData::*pList)
{
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return;
    }
    ForEachRecord(m_vRenderPasses[nLod],
                  [&](const SRenderKey&, SRenderData& sData) { EmptyList(sData.*pList); });
}

// The hover lists are left alone, because hovering and selecting change independently.
void CGenerator::ClearNodeBuffers(int nLod)
{
    ClearLists(nLod, &SRenderData::m_sSelected);
    ClearLists(nLod, &SRenderData::m_sNode);
}

// Collects every selected node plus pNode, selected or not, into the selection lists, and pNode
// alone into the node lists as well. With a null pNode only the selected nodes are listed and the
// node lists stay empty.
void CGenerator::RebuildNodeBuffers(int nLod, CNode* pNode)
{
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return;
    }
    ClearNodeBuffers(nLod);
    for (CNode* pGenerated : m_vNodes)
    {
        if (pGenerated == nullptr || (!pGenerated->IsSelected() && pGenerated != pNode))
        {
            continue;
        }
        AddNodeSkinsToLists(nLod, pGenerated, &SRenderData::m_sSelected,
                            pGenerated == pNode ? &SRenderData::m_sNode : nullptr);
    }
    // Uploaded after all nodes are in, so that each list goes to the GPU once and complete.
    UploadLists(nLod, &SRenderData::m_sSelected);
    UploadLists(nLod, &SRenderData::m_sNode);
}

void CGenerator::ClearHoverBuffers(int nLod)
{
    ClearLists(nLod, &SRenderData::m_sHover);
}

void CGenerator::RebuildHoverBuffers(int nLod, CNode* pNode, CGenerator* pHovered)
{
    // Set before the level is checked, so the whole-generator highlight is switched on or off even
    // when this level has no records.
    m_bHoverHighlight = pHovered == this;
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return;
    }
    ClearHoverBuffers(nLod);
    // The old lists are already empty here, so calling this on a generator that does not own pNode
    // simply removes its hover highlight.
    if (pNode != nullptr && pNode->GetGenerator() == this)
    {
        AddNodeSkinsToLists(nLod, pNode, &SRenderData::m_sHover, nullptr);
        UploadLists(nLod, &SRenderData::m_sHover);
    }
}

// Finds the record that took this identifier in the last picking pass. ppKey may be null when the
// key is not wanted. The record and key returned are still owned by the map and last only until
// the records are cleared.
CGenerator::SRenderData* CGenerator::FindPickedRecord(int nLod, unsigned int uiPickId,
                                                      const SRenderKey** ppKey)
{
    // All ones marks records that were not drawn for picking; it names no record.
    if (uiPickId == ~0u || IsHidden() || nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return nullptr;
    }
    for (SRenderPass& mapPass : m_vRenderPasses[nLod])
    {
        for (auto& cEntry : mapPass)
        {
            if (cEntry.second->m_uiPickId == uiPickId)
            {
                if (ppKey != nullptr)
                {
                    *ppKey = &cEntry.first;
                }
                return cEntry.second.get();
            }
        }
    }
    return nullptr;
}

// Returns the material and part code of a picked record. The two outputs are left as they were
// when nothing is found; a batch node answers for its own buffers.
bool CGenerator::UsedBufferIndex(int nLod, unsigned int uiPickId, unsigned int& uiMaterialId, int& nPartCode)
{
    if (m_pBatchNode)
    {
        return !IsHidden() && m_pBatchNode->UsedBufferIndex(nLod, uiPickId, uiMaterialId, nPartCode);
    }
    const SRenderKey* pKey = nullptr;
    SRenderData* pData = FindPickedRecord(nLod, uiPickId, &pKey);
    if (pData == nullptr)
    {
        return false;
    }
    uiMaterialId = pKey->m_uiMaterialId;
    nPartCode = pData->m_nPartCode;
    return true;
}

// Second step of picking. The first pass identified the record; this redraws that record alone
// into the one pixel, coloured by each node's pick index, and reads the pixel back. It needs the
// depth buffer of the picking pass, and the same view, to be still in place.
CNode* CGenerator::PickNode(int nLod, unsigned int uiPickId, int nX, int nY)
{
    if (m_pBatchNode || !CTreeBuffer::HasCurrentContext())
    {
        return nullptr;
    }
    const SRenderKey* pKey = nullptr;
    SRenderData* pData = FindPickedRecord(nLod, uiPickId, &pKey);
    if (pData == nullptr)
    {
        return nullptr;
    }
    // The pixel starts as no pick index, so that a record that does not cover it reads as nothing
    // instead of the record colour left by the picking pass. The depth of that pass stays.
    glPushAttrib(c_uiRecordAttributes | GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Limits both the clear and the draw to the pixel in question. Coordinates are GL window
    // coordinates, counted from the lower left.
    glScissor(nX, nY, 1, 1);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    DisableShading();
    // The same geometry is drawn a second time and meets its own depth values. GL_LESS would
    // reject all of it and no node would be found.
    glDepthFunc(GL_LEQUAL);
    BindStageShader(pKey->m_eRenderStage, EShader::SHADER_DEPTH);
    ApplyRecordMaterial(pKey->m_eRenderStage, pKey->m_uiMaterialId, false);
    pData->m_cBuffer.DrawIndexed(CTreeBuffer::COLOUR_PICK);
    glFinish();
    unsigned char aucPixel[4] = {255, 255, 255, 255};
    glReadPixels(nX, nY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, aucPixel);
    glPopAttrib();

    const unsigned int uiIndex = CTreeBuffer::PickIndexOfPixel(aucPixel);
    // The index is the node's position at filling time. With 12 nodes, 0 to 11 give a node and
    // anything larger, such as the cleared pixel, gives null.
    return uiIndex < m_vNodes.size() ? m_vNodes[uiIndex] : nullptr;
}

// Offers the nodes themselves for picking when the template node supports it; otherwise the list
// is left unchanged. Nodes are appended, so several generators can fill the same list.
void CGenerator::AssembleNodesForPicking(std::vector<OrlDisplayObject*>& vObjects)
{
    if (m_pTemplateNode == nullptr || !m_pTemplateNode->SupportsSpecialPicking())
    {
        return;
    }
    for (CNode* pNode : m_vNodes)
    {
        vObjects.push_back(pNode);
    }
}

// Empties only the extents that CountBuffer later merges into the statistics; indices and counts
// stay. Subdivision cages are passed over, since UpdateStats counts their quads without looking at
// the records.
void CGenerator::PrepareForStats(int nLod)
{
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsSubDivCage())
    {
        return;
    }
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return;
    }
    ForEachRecord(m_vRenderPasses[nLod],
                  [&](const SRenderKey&, SRenderData& sData) { sData.m_cBuffer.m_cExtents.MakeEmpty(); });
}

namespace
{
// One record's whole buffer into the statistics.
void CountBuffer(const CTreeBuffer& cBuffer, int nStage, SModelStats& sStats)
{
    // Bones are added before the test for indices, so they count even when the record has nothing
    // to draw. The caller must have checked nStage, which indexes the arrays below.
    sStats.m_uiBones += cBuffer.m_uiBoneCount;
    if (cBuffer.NumIndices() == 0)
    {
        return;
    }
    sStats.m_auiPolygons[nStage] += cBuffer.GetPolygonCount();
    sStats.m_anPrimitive[nStage] = cBuffer.m_nPrimitiveType;
    CGenerator::MergeExtents(sStats.m_cExtents, cBuffer.m_cExtents);
    sStats.m_uiProxies += cBuffer.m_uiProxyCount;
}
} // namespace

// Adds this generator's figures for one level to the caller's totals, which it does not reset.
// m_nPolygonCount, in contrast, starts again from zero on each call and so stands for the level
// counted last.
void CGenerator::UpdateStats(int nLod, SModelStats& sAll, SModelStats& sSelected)
{
    m_nPolygonCount = 0;
    if (IsHidden())
    {
        return;
    }
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsSubDivCage())
    {
        for (CNode* pNode : m_vNodes)
        {
            const unsigned int uiQuads = static_cast<unsigned int>(pNode->GetNumCageQuads());
            sAll.m_uiCageQuads += uiQuads;
            if (IsSelected() || pNode->IsSelected())
            {
                sSelected.m_uiCageQuads += uiQuads;
            }
        }
        return;
    }
    if (nLod < 0 || nLod >= static_cast<int>(m_vRenderPasses.size()))
    {
        return;
    }
    const int nEditMode = EditMode();
    ForEachRecord(m_vRenderPasses[nLod],
                  [&](const SRenderKey& sKey, SRenderData& sData)
                  {
                      const int nStage = sKey.m_eRenderStage;
                      // The statistics have a fixed number of stage slots, so a stage outside them
                      // is left out rather than written past the arrays.
                      if (nStage < 0 || nStage >= SModelStats::c_nNumStages)
                      {
                          return;
                      }
                      if (!IsStageActive(nStage))
                      {
                          return;
                      }
                      const CTreeBuffer& cBuffer = sData.m_cBuffer;
                      CountBuffer(cBuffer, nStage, sAll);
                      if (cBuffer.NumIndices() > 0 && CountsAsOwnPolygons(nStage))
                      {
                          m_nPolygonCount += static_cast<int>(cBuffer.GetPolygonCount());
                      }
                      // In edit mode the selected share comes from the selection lists, which must
                      // have been rebuilt for this level; the selection's extents are not merged
                      // then. Outside edit mode a selected generator counts whole.
                      if (nEditMode > 0)
                      {
                          const SIndexList& sList = sData.m_sSelected;
                          sSelected.m_uiBones += sList.m_uiBones;
                          if (!sList.m_vIndices.empty())
                          {
                              // A list of 36 indices makes 12 triangles, or 9 polygons of four
                              // corners for any other primitive type.
                              const unsigned int uiPerPolygon =
                                  cBuffer.m_nPrimitiveType == CTreeBuffer::c_nTriangles ? 3 : 4;
                              sSelected.m_anPrimitive[nStage] = cBuffer.m_nPrimitiveType;
                              sSelected.m_auiPolygons[nStage] +=
                                  static_cast<unsigned int>(sList.m_vIndices.size()) / uiPerPolygon;
                              sSelected.m_uiProxies += sList.m_uiProxies;
                          }
                      }
                      else if (IsSelected())
                      {
                          CountBuffer(cBuffer, nStage, sSelected);
                      }
                  });
}

// Counts from the nodes' skins and not from the render buffers, so the result does not depend on
// buffers having been filled or on which stages are active. A skin given by several nodes counts
// once for each.
std::size_t CGenerator::CountSkinPolygons(int nLod) const
{
    if (IsHidden())
    {
        return 0;
    }
    std::size_t uiPolygons = 0;
    std::vector<CSkin*> vSkins;
    for (CNode* pNode : m_vNodes)
    {
        vSkins.clear();
        pNode->GetRenderedSkins(nLod, vSkins, false);
        for (const CSkin* pSkin : vSkins)
        {
            uiPolygons += pSkin->GetPolygonCount();
        }
    }
    return uiPolygons;
}

// Appends one entry to each of the three lists per record with indices, so entries at the same
// position belong together. All levels of detail are included. The buffers remain owned by their
// records, and the pointers must not outlive them.
void CGenerator::CollectRenderBuffersForAO(std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                                           std::vector<bool>& vLeaves)
{
    if (m_nLevel == 0)
    {
        return;
    }
    if (m_pBatchNode)
    {
        m_pBatchNode->CollectRenderBuffersForAOBatch(vBuffers, vMaterials, vLeaves);
        return;
    }
    // Read once, as the template node decides it for every record of this generator.
    const bool bLeaf = m_pTemplateNode != nullptr && m_pTemplateNode->IsLeaf();
    for (std::vector<SRenderPass>& vPasses : m_vRenderPasses)
    {
        ForEachRecord(vPasses,
                      [&](const SRenderKey& sKey, SRenderData& sData)
                      {
                          if (sData.m_cBuffer.NumIndices() == 0)
                          {
                              return;
                          }
                          vBuffers.push_back(&sData.m_cBuffer);
                          vMaterials.push_back(static_cast<int>(sKey.m_uiMaterialId));
                          vLeaves.push_back(bLeaf);
                      });
    }
}

void CGenerator::MarkNodeGeometryAsUnreported()
{
    // A signed count and index, the loop form that every OpenMP version accepts. Each iteration
    // writes only its own node's flag, so the threads need no lock as long as no node is listed
    // twice.
    const int nCount = static_cast<int>(m_vNodes.size());
#pragma omp parallel for
    for (int i = 0; i < nCount; ++i)
    {
        if (m_vNodes[i] != nullptr)
        {
            m_vNodes[i]->m_bGeometryReported = false;
        }
    }
}
