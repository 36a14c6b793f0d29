#pragma once
// The zone kind tests' ground: a parent that places the zone at a point with a frame, a square grid mesh
// asset, and zones on it (a disk, or the mesh included in the model).
#include "generators/tools/CZoneNode.h"

#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace dvtest
{
constexpr int c_nZoneMeshId = 7;

// A parent that places every child at m_vecAt with m_matFrame.
class CZoneParent : public TNodeKind<CZoneParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5A2B3C4Du, 0x5E6Fu, 0x7081u, {0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x19}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test zone parent"; }

    float GetSize() override { return 1.0f; }
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float& fRadiusLimit, SWeldHints*, unsigned int,
                            CGenerator*, bool) override
    {
        vecPosition = m_vecAt;
        matOrientation = m_matFrame;
        matAttachment = matOrientation;
        fRadiusLimit = -1.0f;
        return true;
    }
    // The colour and the bone a child asks of the parent.
    OrlVec3 GetVertexColorFromPosition(float /*fPercent*/, int /*nIndex*/, bool /*bFlag*/,
                                       const OrlVec3& /*vecPosition*/) override
    {
        return m_vecColour;
    }
    int GetBoneIDForPercent(float /*fPercent*/, int /*nIndex*/) override { return m_nBone; }
    OrlVec3 m_vecAt{1.0f, 2.0f, 3.0f};
    OrlMatrix3 m_matFrame{true};
    OrlVec3 m_vecColour{0.25f, 0.5f, 0.75f};
    int m_nBone = 0;
};

inline OrlVariant Whole(int nValue)
{
    OrlVariant cValue(ORL_INTEGER);
    cValue = nValue;
    return cValue;
}

struct SZoneAnchor
{
    bool m_bFound = false;
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matFrame{true};
};

class CZoneFixture : public TKindFixture<CZoneNode>
{
protected:
    CZoneNode& AddZone()
    {
        CZoneNode& cZone = AddNode(m_pParent);
        // No turn about Z unless a test asks for one.
        Set(cZone, CZoneNode::REC_UP_ROTATION, 0.0f);
        return cZone;
    }

    // A square grid of n x n cells over (0, 0)-(1, 1), its height z = fSlope x, texture coordinates = (x, y).
    void AddGridMesh(int n, float fSlope = 0.0f, int nId = c_nZoneMeshId)
    {
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        ASSERT_TRUE(cAssets.AddMeshAsset("ground", nId));
        CAssets::SMesh* pMesh = cAssets.FindMesh(nId);
        ASSERT_NE(nullptr, pMesh);
        pMesh->m_vLods.resize(1);
        SMeshInfo::SLod& sLevel = pMesh->m_vLods[0];
        sLevel.m_vVertices.clear();
        sLevel.m_vTriangles.clear();
        for (int j = 0; j <= n; ++j)
        {
            for (int i = 0; i <= n; ++i)
            {
                SMeshAssetVertex v;
                const float x = static_cast<float>(i) / static_cast<float>(n);
                const float y = static_cast<float>(j) / static_cast<float>(n);
                v.m_vecPosition = OrlVec3(x, y, fSlope * x);
                v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                v.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
                v.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
                v.m_vecTexCoords = OrlVec2(x, y);
                sLevel.m_vVertices.push_back(v);
            }
        }
        for (int j = 0; j < n; ++j)
        {
            for (int i = 0; i < n; ++i)
            {
                const int a = j * (n + 1) + i;
                const int aiCorners[6] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
                sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), aiCorners, aiCorners + 6);
            }
        }
        sLevel.m_bValid = true;
    }

    // The zone on the mesh: enabled, at the parent's point, with the mesh as the generator's choice.
    CZoneNode& AddMeshZone()
    {
        CZoneNode& cZone = AddZone();
        Set(cZone, CZoneNode::REC_ENABLE, true);
        Set(cZone, CZoneNode::REC_INCLUDE_IN_MODEL, true);
        Set(cZone, CZoneNode::REC_MESHES, 0);
        cZone.SetAltGeneratorValue(0, Whole(c_nZoneMeshId));
        return cZone;
    }

    static SZoneAnchor Anchor(CZoneNode& cZone, float fPercent, float fAngle, unsigned int uiSeed,
                              CGenerator* pChild)
    {
        SZoneAnchor sAnchor;
        OrlMatrix3 matCopy;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        sAnchor.m_bFound =
            cZone.ComputeAnchorPoint(fPercent, fAngle, -1, sAnchor.m_vecPosition, sAnchor.m_matFrame, matCopy,
                                     fDistance, fLimit, nullptr, uiSeed, pChild, true);
        return sAnchor;
    }

    CZoneParent* m_pParent = [this]()
    {
        CZoneParent* pParent = &AddNodeOfKind(std::make_unique<CZoneParent>());
        pParent->m_bValidPosition.store(true);
        return pParent;
    }();
};

} // namespace dvtest
