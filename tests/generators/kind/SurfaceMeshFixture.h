#pragma once
// What the tests of the kinds that lie on a surface (decal, mesh detail) build on: a parent whose edit
// skin is a surface of a chosen shape (a square in z = 0 facing +Z, or a cylinder about the X axis), that
// places its children at a start frame of its own (the node's parent-generation start) and answers a
// colour and a radius; small mesh assets in the test model's library; and the node placed on the parent.

#include "model/generator/CGenerator.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace dvtest
{
inline void ExpectNear(const OrlVec3& vecActual, const OrlVec3& vecExpected, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(vecActual.x, vecExpected.x, fTolerance);
    EXPECT_NEAR(vecActual.y, vecExpected.y, fTolerance);
    EXPECT_NEAR(vecActual.z, vecExpected.z, fTolerance);
}

// A parent whose surface is its edit skin.
class CSurfaceParent : public CTestNode
{
public:
    // The square |x|, |y| <= fHalf in z = 0, its corners coloured red, green, blue and white; bFlipped
    // turns its triangles the other way round.
    void MakeSquare(float fHalf, bool bFlipped = false)
    {
        const OrlVec3 avecCorners[4] = {
            {-fHalf, -fHalf, 0.0f}, {fHalf, -fHalf, 0.0f}, {fHalf, fHalf, 0.0f}, {-fHalf, fHalf, 0.0f}};
        const std::uint8_t aucColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        m_cSkin.Clear();
        m_cSkin.SetNumVertices(4);
        for (unsigned int i = 0; i < 4; ++i)
        {
            CSkinVertex& v = m_cSkin.GetVertices()[i];
            v.m_vecPosition = avecCorners[i];
            v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c)
            {
                v.m_aucColor[c] = aucColours[i][c];
            }
            v.m_aucColor[3] = 255;
        }
        m_cSkin.CopyIndices(bFlipped ? std::vector<unsigned int>{0, 2, 1, 0, 3, 2}
                                     : std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
    }
    // A closed tube of radius fRadius about the X axis, from x = -fLength to fLength.
    void MakeCylinder(float fRadius, float fLength, unsigned int uiSides = 256)
    {
        m_cSkin.Clear();
        m_cSkin.SetNumVertices(2 * uiSides);
        std::vector<unsigned int> vIndices;
        for (unsigned int i = 0; i < uiSides; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(uiSides);
            for (unsigned int e = 0; e < 2; ++e)
            {
                CSkinVertex& v = m_cSkin.GetVertices()[2 * i + e];
                v.m_vecPosition =
                    OrlVec3(e == 0 ? -fLength : fLength, fRadius * std::cos(a), fRadius * std::sin(a));
                v.m_vecNormal = OrlVec3(0.0f, std::cos(a), std::sin(a));
            }
            const unsigned int j = (i + 1) % uiSides;
            vIndices.insert(vIndices.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1});
        }
        m_cSkin.CopyIndices(vIndices);
    }

    CSkin* GetEditSkin(int nIndex, int nLod) override
    {
        return nIndex == 0 && nLod == 0 ? &m_cSkin : nullptr;
    }
    float GetSize() override { return m_fSize; }
    bool IsBranchNode() const override { return m_bBranch; }
    bool IsLodDead(int nLod) override { return m_setDeadLods.count(nLod) > 0; }
    OrlVec3 GetVertexColorFromPosition(float, int, bool, const OrlVec3&) override { return m_vecColour; }
    bool ComputeAnchorPoint(float, float, int nAnchor, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float& fDistance, float& fRadius, SWeldHints*,
                            unsigned int, CGenerator*, bool) override
    {
        // Children on this node's anchors are forwarded here with anchor -1.
        m_nAsked = nAnchor;
        vecPosition = OrlVec3(7.0f, 8.0f, 9.0f);
        matOrientation = matAttachment = OrlMatrix3(true);
        fDistance = 0.0f;
        fRadius = 1.0f;
        return true;
    }

    CSkin m_cSkin;
    float m_fSize = 1.0f;
    bool m_bBranch = false;
    std::set<int> m_setDeadLods;
    OrlVec3 m_vecColour{0.5f, 0.25f, 1.0f};
    int m_nAsked = -100;
};

// A generator that records what its nodes hand to the render buffers: stage, part code and skin.
class CBufferRecorder : public CGenerator
{
public:
    using CGenerator::CGenerator;
    struct SContribution
    {
        int m_nStage;
        int m_nPartCode;
        const CSkin* m_pSkin;
    };
    void ContributeSkinToBuffer(ERenderStage eStage, int /*nPickIndex*/, int nPartCode, int /*nLod*/,
                                int /*nPass*/, unsigned int /*uiMaterialId*/, CSkin* pSkin, unsigned int,
                                unsigned int, unsigned int) override
    {
        m_vContributions.push_back({eStage, nPartCode, pSkin});
    }
    std::vector<SContribution> m_vContributions;
};

// A square of side 1 about the origin in its XY plane (z = fDepth at the first vertex, so that a depth
// other than 0 makes it deep in z), normals +Z.
inline SMeshInfo::SLod SquareLevel(float fDepth = 0.0f, float fHalf = 0.5f)
{
    SMeshInfo::SLod sLevel;
    const OrlVec3 avecCorners[4] = {
        {-fHalf, -fHalf, fDepth}, {fHalf, -fHalf, 0.0f}, {fHalf, fHalf, 0.0f}, {-fHalf, fHalf, 0.0f}};
    for (const OrlVec3& vecCorner : avecCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = vecCorner;
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(vecCorner.x + 0.5f, vecCorner.y + 0.5f);
        sLevel.m_vVertices.push_back(sVertex);
        sLevel.m_cExtents.ExpandAround(vecCorner);
    }
    sLevel.m_vTriangles = {0, 1, 2, 0, 2, 3};
    return sLevel;
}

// A closed box of side 1 about the origin: eight corners, twelve triangles, every edge used twice.
inline SMeshInfo::SLod CubeLevel()
{
    SMeshInfo::SLod sLevel;
    for (int i = 0; i < 8; ++i)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition =
            OrlVec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        sVertex.m_vecNormal = sVertex.m_vecPosition;
        sLevel.m_vVertices.push_back(sVertex);
        sLevel.m_cExtents.ExpandAround(sVertex.m_vecPosition);
    }
    sLevel.m_vTriangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return sLevel;
}

// A mesh asset of the given levels in the model's library; its id.
inline int AddMesh(CTreeModel& cModel, const std::vector<SMeshInfo::SLod>& vLevels, float fScale = 1.0f)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Test mesh", -1)];
    sMesh.m_vLods = vLevels;
    sMesh.m_fScale = fScale;
    return sMesh.m_nId;
}

// The frame whose Y axis is +Z (its X axis +X): children of the parent start below the square and look
// up at it.
inline OrlMatrix3 UpFrame()
{
    return OrlMatrix3(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, -1.0f, 0.0f));
}

template <class Kind>
class TSurfaceFixture : public TKindFixture<Kind>
{
protected:
    // A node of the kind on the parent, started at the parent's start frame.
    Kind& AddOnSurface()
    {
        Kind& cNode = this->AddNode(m_pParent);
        cNode.m_bParentGeneration.store(true);
        return cNode;
    }
    CTreeModel& Model() { return this->m_cTree.Model(); }
    // The contributions of the computed node to buffer slice nSlot of nSlots, through a recording
    // generator.
    std::vector<CBufferRecorder::SContribution> Contributions(Kind& cNode, int nSlot = 0, int nSlots = 1)
    {
        CBufferRecorder cRecorder(&Model(), &this->m_cTemplate);
        CGenerator* pGenerator = cNode.m_pGenerator;
        cNode.SetGenerator(&cRecorder);
        cNode.m_bHierarchyValid.store(true);
        cNode.m_bFrameDirty.store(false);
        cNode.m_bSkinDirty.store(false);
        cNode.FillTreeBuffers(0, 0, nSlot, nSlots, false);
        cNode.SetGenerator(pGenerator);
        return cRecorder.m_vContributions;
    }
    // The node's own material (an edit of the kind's material record) and mesh (its alternate value), as
    // the property bar sets them; 0 leaves the generator's (none here).
    static void Assign(Kind& cNode, int nMaterial, int nMesh)
    {
        SEdit sEdit;
        sEdit.m_cOffset = nMaterial;
        cNode.m_vEdits.push_back(sEdit);
        cNode.m_pOffsetProperties[Kind::REC_MATERIAL].SetNodeEditIndex(
            static_cast<int>(cNode.m_vEdits.size()) - 1);
        OrlVariant cMesh(ORL_INTEGER);
        cMesh = nMesh;
        cNode.SetAltOffsetValue(0, cMesh);
    }

    CSurfaceParent* m_pParent = [this]()
    {
        // Outside the generator's node list: the generator's own passes compute the nodes under test only.
        CSurfaceParent* pParent =
            &this->AddNodeOfKind(std::make_unique<CSurfaceParent>(), nullptr, SNodeOptions().Unlisted());
        pParent->MakeSquare(10.0f);
        pParent->m_vecStartPosition = OrlVec3(0.0f, 0.0f, -1.0f);
        pParent->m_matStartOrientation = UpFrame();
        return pParent;
    }();
};
} // namespace dvtest
