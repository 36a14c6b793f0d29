#pragma once
// TBatchedKind<Kind, Base>: what the batched kinds (the batched leaf and the batched twig) answer alike,
// between their record layer Base (TRecordKind or TMeshNodeKind of Kind) and the kind. A kind derives as
//
//     class CBatchedTwigNode : public TBatchedKind<CBatchedTwigNode, TRecordKind<CBatchedTwigNode, 10>>
//
// and supplies, as public members, its chunks m_vChunks (each with its draw calls m_vDrawCalls, derived
// from dvbatch::SBatchDrawCall, one per material) and its materials m_vMaterials (each with its
// m_nMaterialId).
//
// The layer holds the kind questions whose answer is the same for every batched kind (no node of its own
// is framed, skinned, saved or offers anchors), the validity rule, the generator's curves taken once per
// batch and the record values read through them, and the buffer fill, re-upload, statistics and count
// message of the chunks' draw calls. Each kind keeps what differs: what a draw call holds, how it is drawn
// and picked, and its placement and skins.
//
// Threading: as the kinds'. EvaluateParentProperty and Curve are const and read only the curves taken
// before the workers start; the buffer and drawing members belong to the thread that owns the OpenGL
// context.

#include "generators/batched/BatchChunks.h"

#include "model/node/CNode.h"

#include <cstddef>
#include <string>
#include <vector>

class CGenerator;
class CNodeModelHost;
class CRandom;
class CSplineProperty;

template <class Kind, class Base>
class TBatchedKind : public Base
{
public:
    using PropertyList = CNode::PropertyList;

    // --- Kind questions ------------------------------------------------------------------------------
    bool IsLeaf() const override { return true; }
    bool IsBatched() override { return true; }
    bool DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const override { return true; }
    bool CanHaveChildren() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    int ArtDirectorSupport() override { return 1; }
    bool IsValidForNodeManipulation() const override { return true; }
    bool CanOriginateHandDrawnObjects() const override { return false; }
    bool CanContributeToCollections() override { return false; }
    int GetMeshPropertyIndex() override { return -1; }
    // A batch offers children no anchors: true, outputs untouched.
    bool ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                            OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                            OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                            float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                            CGenerator* /*pChildGenerator*/, bool /*bFlag*/) override
    {
        return true;
    }
    // A valid position, neither pruned, deleted nor hidden, the generator shown; with bCheckAncestors
    // every ancestor valid. No skin is needed.
    bool IsValid(bool bCheckAncestors) override { return dvbatch::IsValidBatchNode(*this, bCheckAncestors); }
    void ComputeFrame() override {}
    void ComputeSkin() override {}
    void ComputeForGrowth() override {}
    // Nothing of the node's own is saved or read: the generator's properties are the batch.
    void Save(OrlXMLInterface* /*pXml*/) override {}
    void Load(OrlXMLInterface* /*pXml*/) override {}

    // --- Values --------------------------------------------------------------------------------------
    // Record nRecord's value for an item at fPercent (parent-curve percent) and fAngle on pParent: the
    // property's stored value without a parent curve or parent, else its parent-level curves walked up
    // from pParent with variance drawn from pRandom (none without). pProperty null: the generator's.
    float EvaluateParentProperty(int nRecord, CRandom* pRandom, float fPercent, float fAngle, CNode* pParent,
                                 CSplineProperty* pProperty = nullptr) const
    {
        return dvbatch::RecordValueFromParent(static_cast<const Kind&>(*this),
                                              this->KindTables().m_vPropertyRecs, nRecord,
                                              pProperty != nullptr ? pProperty : Curve(nRecord),
                                              this->m_pGenerator, pRandom, fPercent, fAngle, pParent);
    }

    // --- Buffers -------------------------------------------------------------------------------------
    // Refills every draw call's buffers from its filled skins on the model's compute threads; the buffers
    // are clean afterwards.
    void BuildBatchVertexBuffers() override
    {
        dvbatch::BuildBuffers(DrawCalls(), dvbatch::BufferThreads(*this));
        m_bBuffersDirty = false;
    }
    void RefreshVBs() override { dvbatch::RefreshBuffers(DrawCalls()); }
    void UpdateStats(unsigned int* pAll, unsigned int* pSelected, unsigned int* pAllTypes,
                     unsigned int* pSelectedTypes, OrlBox3& cAllBox, OrlBox3& cSelectedBox) override
    {
        dvbatch::UpdateNodeBatchStats(*this, DrawCalls(), pAll, pSelected, pAllTypes, pSelectedTypes, cAllBox,
                                      cSelectedBox);
    }
    // The built items, grouped by thousands.
    std::string GetBatchCountMessage() override { return dvbatch::GroupedCount(this->GetBatchCount()); }

    // Whether the skins were rebuilt since the buffers were last filled.
    bool m_bBuffersDirty = false;

protected:
    // The start of every batch compute: the buffers marked dirty, the generator's values onto this node
    // (whose records the passes read) and its curves taken; answers the generators that pModel links the
    // generator to (none without a model or generator).
    std::vector<CGenerator*> StartBatch(CNodeModelHost* pModel)
    {
        m_bBuffersDirty = true;
        dvbatch::ComputeBatchNodeValues(*this);
        TakeCurves();
        return dvbatch::LinkedGenerators(pModel, this->m_pGenerator);
    }
    // The model when the batch draws for eType (see dvbatch::DrawsBatch), with its buffers refilled first
    // when they are dirty; null when it draws nothing. bSelected: the generator is selected.
    CNodeModelHost* StartDrawBatch(EDrawType eType, bool& bSelected)
    {
        CNodeModelHost* pModel = dvbatch::BatchDrawModel(*this, eType, bSelected);
        if (pModel != nullptr && m_bBuffersDirty)
        {
            this->BuildBatchVertexBuffers();
        }
        return pModel;
    }
    // Calls fCall(sCall, sMaterial) for every draw call that has a material, in chunk and material order,
    // and stops at the first call that answers true; answers whether one did.
    template <class Call>
    bool ForEachMaterialDrawCall(Call&& fCall)
    {
        Kind& cKind = static_cast<Kind&>(*this);
        for (auto& sChunk : cKind.m_vChunks)
        {
            for (std::size_t i = 0; i < sChunk.m_vDrawCalls.size() && i < cKind.m_vMaterials.size(); ++i)
            {
                if (fCall(*sChunk.m_vDrawCalls[i], cKind.m_vMaterials[i]))
                {
                    return true;
                }
            }
        }
        return false;
    }
    // Every draw call of the chunks, in chunk and draw-call order.
    std::vector<dvbatch::SBatchDrawCall*> DrawCalls()
    {
        return dvbatch::DrawCallsOf(static_cast<Kind&>(*this).m_vChunks);
    }

    // The generator's curve property of a record; null when it is none.
    CSplineProperty* Curve(int nRecord) const { return m_cCurves.Get(this->m_pGenerator, nRecord); }
    // Takes the generator's curve properties of every record once, before the workers read them.
    void TakeCurves() { m_cCurves.Take(this->m_pGenerator); }

private:
    // The generator's curve property of each record as TakeCurves found it.
    dvbatch::TBatchCurves<Base::c_nRecords> m_cCurves;
};
