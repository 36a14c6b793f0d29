#pragma once
// A tube mesh welded from cylinders along a path (rings shared by neighbouring cylinders, optionally closed
// by caps), and a mesh-like node whose edit skin is such a tube: the source of the courses that the mesh
// converter and the stitch trace through a mesh. Test kinds whose children start at the origin, upright,
// derive from TUprightAtOrigin.

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "model/node/TNodeKind.h"

#include <cmath>
#include <vector>

namespace dvtest
{
struct STube
{
    std::vector<CSkinVertex> m_vVertices;
    std::vector<unsigned int> m_vIndices;
};

// A tube of radius fRadius and nSides faces around the path: one ring per path point, across the mean of
// the directions of the two cylinders that meet there, the rings' frames carried along without twist.
// bCapped closes both ends with fans.
inline STube MakeWeldedTube(const std::vector<OrlVec3>& vPath, float fRadius, int nSides, bool bCapped)
{
    STube sTube;
    const std::size_t n = vPath.size();
    OrlVec3 vecSide(1.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i)
    {
        OrlVec3 vecIn = i > 0 ? vPath[i] - vPath[i - 1] : vPath[1] - vPath[0];
        OrlVec3 vecOut = i + 1 < n ? vPath[i + 1] - vPath[i] : vecIn;
        vecIn.Normalize();
        vecOut.Normalize();
        OrlVec3 vecAxis = vecIn + vecOut;
        vecAxis.Normalize();
        vecSide = vecSide - vecAxis * vecSide.Dot(vecAxis);
        if (vecSide.LengthSquared() < 1e-6f)
        {
            vecSide = std::fabs(vecAxis.x) < 0.9f ? OrlVec3(1.0f, 0.0f, 0.0f) : OrlVec3(0.0f, 1.0f, 0.0f);
            vecSide = vecSide - vecAxis * vecSide.Dot(vecAxis);
        }
        vecSide.Normalize();
        const OrlVec3 vecUp = vecAxis.Cross(vecSide);
        for (int k = 0; k < nSides; ++k)
        {
            const float a = 6.28318530718f * static_cast<float>(k) / static_cast<float>(nSides);
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = vPath[i] + (vecSide * std::cos(a) + vecUp * std::sin(a)) * fRadius;
            sTube.m_vVertices.push_back(cVertex);
        }
    }
    const auto At = [nSides](std::size_t i, int k)
    {
        return static_cast<unsigned int>(i * static_cast<std::size_t>(nSides) +
                                         static_cast<std::size_t>(k % nSides));
    };
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        for (int k = 0; k < nSides; ++k)
        {
            const unsigned int a = At(i, k);
            const unsigned int b = At(i, k + 1);
            const unsigned int c = At(i + 1, k);
            const unsigned int d = At(i + 1, k + 1);
            sTube.m_vIndices.insert(sTube.m_vIndices.end(), {a, b, c, c, b, d});
        }
    }
    if (bCapped)
    {
        for (std::size_t i : {std::size_t(0), n - 1})
        {
            const unsigned int uiCentre = static_cast<unsigned int>(sTube.m_vVertices.size());
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = vPath[i];
            sTube.m_vVertices.push_back(cVertex);
            for (int k = 0; k < nSides; ++k)
            {
                sTube.m_vIndices.insert(sTube.m_vIndices.end(), {uiCentre, At(i, k), At(i, k + 1)});
            }
        }
    }
    return sTube;
}

// A straight path along Z from z0 to z1 in nPieces cylinders.
inline std::vector<OrlVec3> StraightPath(float z0, float z1, int nPieces,
                                         const OrlVec3& vecAt = OrlVec3(0.0f, 0.0f, 0.0f))
{
    std::vector<OrlVec3> vPath;
    for (int i = 0; i <= nPieces; ++i)
    {
        vPath.push_back(
            vecAt +
            OrlVec3(0.0f, 0.0f, z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(nPieces)));
    }
    return vPath;
}

// A test node kind whose children all start at the origin, upright.
template <class Derived>
class TUprightAtOrigin : public TNodeKind<Derived>
{
public:
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float&, CNode::SWeldHints*, unsigned int,
                            CGenerator*, bool) override
    {
        vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        matOrientation = OrlMatrix3(true);
        matAttachment = OrlMatrix3(true);
        return true;
    }
};

// A mesh node whose edit skin is the tube it is given.
class CTubeSource : public TUprightAtOrigin<CTubeSource>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x2C0A51E7u, 0x90B3u, 0x4E21u, {0x8D, 0x14, 0x6F, 0x3A, 0x20, 0x9B, 0xC4, 0x57}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test tube source"; }

    bool IsMeshNode() const override { return true; }
    CSkin* GetEditSkin(int nIndex, int nLod) override
    {
        return nIndex == 0 && nLod == 0 ? &m_cSkin : nullptr;
    }
    float GetSize() override { return 10.0f; }

    void SetTube(const STube& sTube)
    {
        m_cSkin.CopyVertices(sTube.m_vVertices);
        m_cSkin.CopyIndices(sTube.m_vIndices);
        m_cRayCast.End();
    }

    CSkin m_cSkin;
};

} // namespace dvtest
