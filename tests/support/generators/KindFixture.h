#pragma once
// The generator kind tests' common ground: a node's record value set in the record's own type, every
// record at its default, and TKindFixture<Kind>, a test model with one generator of the kind whose nodes
// start from their records' defaults, with level 0 filled by hand and the generator's reports read back.
//
// A kind's own fixture derives from TKindFixture<Kind> and adds only what its tests build on top (a
// parent of a given shape, a straight spine, plain values).

#include "assets/CAssets.h"
#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CSpineVertex.h"
#include "model/node/SPropertyRec.h"

#include "framework/OrlVariant.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace dvtest
{
// The node's value of record nRecord: a variant of the record's type holding the bytes of the value as
// given. Nothing is converted, since some records are read as reals in one style and as counts in
// another: pass the value in the type the kind reads the record as.
template <class T>
void Set(CNode& cNode, int nRecord, T value)
{
    OrlVariant cValue(cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
    cValue = value;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

// Every record of the node at its default: what a generator writes into a node it places.
inline void ApplyRecordDefaults(CNode& cNode)
{
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (unsigned int i = 0; i < vRecs.size(); ++i)
    {
        cNode.SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
    }
}

namespace kindfixture
{
// Kinds that keep level 0 as parts made on demand (the spine) against kinds that hold it in place.
template <class Node, class = void>
struct SHasPreparedLevels : std::false_type
{
};
template <class Node>
struct SHasPreparedLevels<Node, std::void_t<decltype(std::declval<Node&>().PrepareLevelZero())>>
    : std::true_type
{
};
} // namespace kindfixture

template <class Kind>
class TKindFixture : public testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }

    // A node of the generator below pParent (none: a root) with every record at its default.
    Kind& AddNode(CNode* pParent = nullptr, const SNodeOptions& sOptions = SNodeOptions())
    {
        return AddNodeOfKind(std::make_unique<Kind>(), pParent, sOptions);
    }

    // The same for a node of a kind below Kind (a parent whose surface a test chooses).
    template <class Node>
    Node& AddNodeOfKind(std::unique_ptr<Node> pNode, CNode* pParent = nullptr,
                        const SNodeOptions& sOptions = SNodeOptions())
    {
        Node& cNode = *m_cTree.AddNode(std::move(pNode), &m_cGenerator, pParent, sOptions);
        ApplyRecordDefaults(cNode);
        return cNode;
    }

    template <class T>
    static void Set(CNode& cNode, int nRecord, T value)
    {
        dvtest::Set(cNode, nRecord, value);
    }

    static void Defaults(CNode& cNode) { ApplyRecordDefaults(cNode); }

    // Level 0 of the node with the given samples: the main part's, and the side parts' when a spine
    // node is forked; a kind that holds level 0 in place takes the main samples and their length.
    template <class Node>
    static decltype(auto) Fill(Node& cNode, const std::vector<CSpineVertex>& vMain,
                               const std::vector<CSpineVertex>& vLeft = {},
                               const std::vector<CSpineVertex>& vRight = {})
    {
        if constexpr (kindfixture::SHasPreparedLevels<Node>::value)
        {
            auto& sLod = cNode.PrepareLevelZero();
            sLod.m_apGeometry[Node::PART_MAIN]->m_vSamples = vMain;
            if (cNode.IsBifurcated())
            {
                sLod.m_apGeometry[Node::PART_LEFT]->m_vSamples = vLeft;
                sLod.m_apGeometry[Node::PART_RIGHT]->m_vSamples = vRight;
            }
            return sLod;
        }
        else
        {
            auto& sLod = cNode.m_cLod0;
            sLod.m_cGeometry.m_vSamples = vMain;
            sLod.m_cGeometry.m_fLength = vMain.empty() ? 0.0f : vMain.back().m_fLength;
            return sLod;
        }
    }

    // A mask of id nId, the last in the model's library. A new model's default mask takes its id from a
    // count that runs through the whole process, so that it may hold nId already: that one goes first.
    CAssets::SMask& AddMask(int nId)
    {
        RemoveMask(nId);
        CAssets& cAssets = m_cTree.Assets();
        EXPECT_TRUE(cAssets.AddMaskAsset("mask", nId));
        return cAssets.Masks().back();
    }

    // No mask of id nId in the model's library.
    void RemoveMask(int nId)
    {
        CAssets& cAssets = m_cTree.Assets();
        const std::vector<CAssets::SMask>& vMasks = cAssets.Masks();
        const auto it = std::find_if(vMasks.begin(), vMasks.end(),
                                     [nId](const CAssets::SMask& sMask) { return sMask.m_nId == nId; });
        if (it != vMasks.end())
        {
            cAssets.DeleteMask(static_cast<unsigned int>(it - vMasks.begin()));
        }
    }

    // The message numbers the generator reported so far, in order.
    std::vector<int> Reports() const
    {
        std::vector<int> vNumbers;
        for (const CMessageReporter::SNewReport& sReport : m_cGenerator.GetReporter()->GetNewReports())
        {
            vNumbers.push_back(static_cast<int>(sReport.m_eMessage));
        }
        return vNumbers;
    }

    // How often message nMessage was reported.
    int Count(int nMessage) const
    {
        const std::vector<int> vReports = Reports();
        return static_cast<int>(std::count(vReports.begin(), vReports.end(), nMessage));
    }

    bool Reported(int nMessage) const { return Count(nMessage) > 0; }

    void ClearReports() { m_cGenerator.GetReporter()->Clear(); }

    // Clear leaves a custom property factory set, and an earlier test may have set one: the fixture's
    // generator, made before SetUp, must not take the program's properties from it.
    struct SNoPropertyFactory
    {
        SNoPropertyFactory() { SysApp().SetCustomPropertyFactory(nullptr); }
    };
    SNoPropertyFactory m_cNoPropertyFactory;
    CTestTreeBuilder m_cTree;
    Kind& m_cTemplate = *m_cTree.KeepTemplate(std::make_unique<Kind>());
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(&m_cTemplate);
};
} // namespace dvtest
