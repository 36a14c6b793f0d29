#pragma once
// The node kinds that the direct-editing tests and benchmarks edit: one whose generators take click
// places, and one whose two edit skins are a grid of n x n cells over the unit square in z = 0 (two
// triangles a cell, surface coordinates x and y).

#include "geometry/CSkin.h"

#include "tests/support/model/TestNode.h"

#include <memory>
#include <string>

namespace dvtest
{
// A kind whose generators take click places.
class CClickKind : public CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CClickKind>(); }
    bool CanHandleClickPlace() const override { return true; }
};

// A grid of n x n cells over the unit square in z = 0, two triangles a cell, whose surface coordinates
// are x and y.
inline void MakeGridSkin(CSkin& cSkin, unsigned int n)
{
    cSkin.SetNumVertices((n + 1) * (n + 1));
    for (unsigned int y = 0; y <= n; ++y)
    {
        for (unsigned int x = 0; x <= n; ++x)
        {
            const unsigned int v = y * (n + 1) + x;
            const OrlVec3 vecPosition(static_cast<float>(x) / static_cast<float>(n),
                                      static_cast<float>(y) / static_cast<float>(n), 0.0f);
            cSkin.GetVertices()[v].m_vecPosition = vecPosition;
            cSkin.GetExtras()[v].m_afInterpolatedValues[0] = vecPosition.x;
            cSkin.GetExtras()[v].m_afInterpolatedValues[1] = vecPosition.y;
        }
    }
    cSkin.SetNumIndices(n * n * 6);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int y = 0; y < n; ++y)
    {
        for (unsigned int x = 0; x < n; ++x)
        {
            const unsigned int a = y * (n + 1) + x;
            const unsigned int auiCell[] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
            for (unsigned int uiIndex : auiCell)
                *pIndices++ = uiIndex;
        }
    }
}

// A kind with two edit skins "Bark" and "Caps", each a grid of m_uiCells x m_uiCells cells.
class CGridEditNode : public CTestNode
{
public:
    explicit CGridEditNode(unsigned int uiCells = 10) : m_uiCells(uiCells)
    {
        MakeGridSkin(m_acSkins[0], uiCells);
        MakeGridSkin(m_acSkins[1], uiCells);
    }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CGridEditNode>(m_uiCells); }
    bool CanBeVertexEdited() const override { return true; }
    int GetNumEditSkins() override { return 2; }
    std::string GetEditSkinName(int nIndex) override { return nIndex == 0 ? "Bark" : "Caps"; }
    CSkin* GetEditSkin(int nIndex, int /*nLod*/) override
    {
        return nIndex >= 0 && nIndex < 2 ? &m_acSkins[nIndex] : nullptr;
    }

    unsigned int m_uiCells;
    CSkin m_acSkins[2];
};
} // namespace dvtest
