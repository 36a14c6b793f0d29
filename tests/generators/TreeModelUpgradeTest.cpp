// The upgrade of legacy spine, sub-division and leaf generators to branch, cap, frond, leaf-mesh and
// batched-leaf generators (model/tree/CTreeModelUpgrade.cpp), on models made with every generator kind
// registered: it stands with the kinds' tests because the model's own tests cannot name the kinds.

#include "generators/GeneratorKinds.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "model/tree/UpgradeTables.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The kinds are registered, and material groups get their weight curves and UV patches as the
// application makes them, before the fixture's document makes its model's prototypes.
struct SKindsRegistered
{
    SKindsRegistered()
    {
        // Messages left by an earlier test are dropped first, since the application object is
        // shared by all of them.
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        RegisterGeneratorKinds();
    }
};

// The tests build legacy generators with Make, run Upgrade and then look the results up again by
// name or place. That second lookup is needed: unless the old generators are kept, the upgrade
// destroys them, and a pointer from before the call must not be used after it. Settings are
// written directly into the properties, so values may lie outside what the sliders allow.
class UpgradeTest : public ::testing::Test
{
protected:
    // The constructor's body runs after all members are made, so the document and its start
    // generator exist by now.
    UpgradeTest() { m_pTree = Model().GetStartGenerator(); }
    ~UpgradeTest() override { dvtest::SysApp().Clear(); }

    CTreeModel& Model() { return m_cDocument.GetModel(); }

    // A generator of the kind, named, at the level, linked below pParent unless it is null.
    CGenerator* Make(const std::string& strKind, const std::string& strName, CGenerator* pParent, int nLevel,
                     bool bSelected = false)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&Model(), Model().GetNodeTemplate(strKind));
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(pGenerator, nullptr) << strKind;
        pGenerator->SetName(strName);
        if (pParent != nullptr)
        {
            CObjectManager::NewLink(&Model(), pParent, pGenerator);
        }
        // Set after the link, which would give it its parent's level plus one: the upgrade must keep any
        // level a document may bring.
        pGenerator->SetLevel(nLevel);
        // The tests select the legacy generators that they expect the upgrade to replace; parents
        // that only give context stay unselected.
        if (bSelected)
        {
            pGenerator->Select(true);
        }
        return pGenerator;
    }

    // A curve property by its full name. A missing property or one of another type is reported
    // with the name and gives null, because the cast itself would not notice a wrong type.
    static CSplineProperty* Curve(CGenerator* pGenerator, const std::string& strName)
    {
        OrlProperty* pProperty = pGenerator != nullptr ? pGenerator->GetProperty(strName) : nullptr;
        EXPECT_TRUE(pProperty != nullptr && pProperty->IsSplineProperty()) << strName;
        return pProperty != nullptr && pProperty->IsSplineProperty()
                   ? static_cast<CSplineProperty*>(pProperty)
                   : nullptr;
    }

    static OrlProperty* Plain(CGenerator* pGenerator, const std::string& strName)
    {
        OrlProperty* pProperty = pGenerator != nullptr ? pGenerator->GetProperty(strName) : nullptr;
        EXPECT_NE(pProperty, nullptr) << strName;
        return pProperty;
    }

    static OrlMultiProperty* Groups(CGenerator* pGenerator, const std::string& strName)
    {
        OrlProperty* pProperty = Plain(pGenerator, strName);
        EXPECT_TRUE(pProperty != nullptr && pProperty->IsMultiProperty()) << strName;
        return static_cast<OrlMultiProperty*>(pProperty);
    }

    // Replaces the groups by one per row of (member 0, member 1, ...) integers.
    static void SetGroups(CGenerator* pGenerator, const std::string& strName,
                          const std::vector<std::vector<int>>& vRows)
    {
        OrlMultiProperty* pGroups = Groups(pGenerator, strName);
        // The loop ends only because each call takes one group away, so the rows below start from
        // an empty record.
        while (pGroups->GetNumGroups() > 0)
        {
            pGroups->RemovePropertyGroup(-1);
        }
        for (const std::vector<int>& vRow : vRows)
        {
            pGroups->AddPropertyGroup();
            // A row shorter than the group leaves the remaining members at their defaults. The row
            // {3, 5} of a legacy leaf, for example, sets mesh 3 and material 5 and leaves the
            // weight in member 2 alone.
            for (std::size_t i = 0; i < vRow.size(); ++i)
            {
                pGroups->GetProperty(pGroups->GetNumGroups() - 1, static_cast<unsigned int>(i))
                    ->SetAsInt(vRow[i]);
            }
        }
    }

    // Member 0 of every group.
    static std::vector<int> FirstMembers(CGenerator* pGenerator, const std::string& strName)
    {
        // What member 0 means depends on the record: the mesh in a legacy leaf's or frond's rows,
        // but the material in the upgraded ones. The row {3, 5} therefore reads as 3 before the
        // upgrade and 5 after it.
        std::vector<int> vOut;
        OrlMultiProperty* pGroups = Groups(pGenerator, strName);
        for (unsigned int g = 0; g < pGroups->GetNumGroups(); ++g)
        {
            vOut.push_back(pGroups->GetProperty(g, 0)->GetAsInt());
        }
        return vOut;
    }

    // With the defaults the old generators are destroyed, caps and fronds are made, and leaves
    // become leaf-mesh generators. Passing false for bIndividual makes batched leaves instead, and
    // true for bKeep leaves the replaced generators in the list.
    void Upgrade(bool bKeep = false, bool bCaps = true, bool bFronds = true, bool bExtend = true,
                 bool bIndividual = true)
    {
        Model().UpgradeToV8(bKeep, bCaps, bFronds, bExtend, bIndividual);
    }

    CGenerator* Named(const std::string& strName)
    {
        // The first match in list order wins. A replacement stands before the generator it
        // replaced, so the name finds the new one even when both are kept; of several generators
        // called "Cap" only the first is ever found.
        for (CGenerator* pGenerator : Model().GetGenerators())
        {
            if (pGenerator->GetName() == strName)
            {
                return pGenerator;
            }
        }
        return nullptr;
    }

    std::vector<std::string> Kinds()
    {
        // The list order is part of the result, so comparing it also checks where the replaced and
        // the created generators stand.
        std::vector<std::string> vOut;
        for (CGenerator* pGenerator : Model().GetGenerators())
        {
            vOut.push_back(pGenerator->GetName() + ":" + pGenerator->GetType());
        }
        return vOut;
    }

    // The generators linked from pGenerator, as "name:kind".
    std::vector<std::string> ChildrenOf(CGenerator* pGenerator)
    {
        std::vector<CGenerator*> vChildren;
        Model().GetAllGeneratorsLinkedFrom(pGenerator, vChildren);
        std::vector<std::string> vOut;
        for (CGenerator* pChild : vChildren)
        {
            vOut.push_back(pChild->GetName() + ":" + pChild->GetType());
        }
        return vOut;
    }

    // The model document as a save writes it, without its "Date" and, unless asked, without the asset
    // library's element.
    std::string DocumentText(bool bWithAssets = false)
    {
        // The document is written out and parsed again so that parts can be cut from it before two
        // states are compared as text.
        OrlMasterXMLInterface cXml;
        m_cDocument.InitializeXML(&cXml);
        m_cDocument.SaveDocumentContents(&cXml, std::string());
        pugi::xml_document cDoc;
        cDoc.load_string(cXml.SaveDataToString().c_str());
        if (!bWithAssets)
        {
            cDoc.child("Dravolith").remove_child("Assets");
        }
        pugi::xml_node cInfo = cDoc.child("Dravolith").child("TreeInfo");
        for (pugi::xml_node cItem = cInfo.first_child(); cItem;)
        {
            // The next item is fetched before the current one may be removed, since a removed node
            // no longer leads to its siblings.
            pugi::xml_node cNext = cItem.next_sibling();
            if (std::string(cItem.attribute("Key").as_string()) == "Date")
            {
                // The date would make two texts differ that were taken at different moments from
                // the same model.
                cInfo.remove_child(cItem);
            }
            cItem = cNext;
        }
        std::ostringstream cOut;
        cDoc.save(cOut);
        return cOut.str();
    }

    // A generated node of pGenerator below pParent.
    static CNode* AddNode(CGenerator* pGenerator, CNode* pParent, const std::string& strName)
    {
        // The template's smart pointer gives up the node here. It is then entered both among the
        // parent's children and in the generator's own list, as the tests look for nodes through
        // the generator and through the document.
        CNode* pNode = pGenerator->CreateNodeFromTemplate().release();
        pNode->SetName(strName);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }

    // Members are made in this order and destroyed in reverse. The registration must come before
    // the document, and the document before the object that makes it the active one, so these
    // lines must not be reordered.
    SKindsRegistered m_sKinds;
    CTreeDocument m_cDocument;
    dvtest::CActiveDocument m_cActive{m_cDocument};
    CGenerator* m_pTree = nullptr;
};

// --- Spine and sub-division settings ---------------------------------------------------------------------

struct SStartAngleCase
{
    const char* szKind;
    // The kind of the generator the legacy one grows from; null for the tree itself.
    const char* szParentKind;
    // The start angle after the upgrade of an old value of -0.2.
    float fExpected;
};

class UpgradeStartAngleTest : public UpgradeTest, public ::testing::WithParamInterface<SStartAngleCase>
{
};

TEST_P(UpgradeStartAngleTest, StartAngleFollowsTheRootParentFlag)
{
    const SStartAngleCase& sCase = GetParam();
    CGenerator* pParent = m_pTree;
    int nLevel = 1;
    if (sCase.szParentKind != nullptr)
    {
        // The parent takes level 1, which moves the legacy generator down to level 2. It is not
        // selected, so that only the limb is up for replacement.
        pParent = Make(sCase.szParentKind, "Parent", m_pTree, 1);
        nLevel = 2;
    }
    CGenerator* pOld = Make(sCase.szKind, "Limb", pParent, nLevel, true);
    // A document may carry a value outside the slider's range; the copy keeps it.
    Curve(pOld, "Spine:Start angle")->m_fValue = -0.2f;
    Upgrade();
    CGenerator* pNew = Named("Limb");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetType(), "Branch");
    EXPECT_NEAR(Curve(pNew, "Spine:Orientation:Start angle")->m_fValue, sCase.fExpected, 1e-6f);
}

// Below the tree or a zone the expected values are 0.5 + -0.2 = 0.3 for a spine and 0.5 - -0.2 =
// 0.7 for a sub-division, so a zone counts as a root just as the tree does. Below a branch both
// kinds give 0.2, the old value without its sign.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UpgradeStartAngleTest,
    ::testing::Values(SStartAngleCase{"Spine", nullptr, 0.3f}, SStartAngleCase{"Spine", "Zone", 0.3f},
                      SStartAngleCase{"Spine", "Branch", 0.2f}, SStartAngleCase{"SubDiv", nullptr, 0.7f},
                      SStartAngleCase{"SubDiv", "Zone", 0.7f}, SStartAngleCase{"SubDiv", "Branch", 0.2f}));

// The style decides which of the two new curves receives the segments; the other one must end at
// zero, not at its default.
struct SSegmentCase
{
    int nStyle;
    float fAbsolute;
    float fRelative;
};

class UpgradeSegmentTest : public UpgradeTest, public ::testing::WithParamInterface<SSegmentCase>
{
};

TEST_P(UpgradeSegmentTest, SegmentStyleAndMultiplierChooseAndScaleTheLengthSegments)
{
    const SSegmentCase& sCase = GetParam();
    CGenerator* pOld = Make("Spine", "Limb", m_pTree, 1, true);
    Plain(pOld, "Segments:Style")->SetAsInt(sCase.nStyle);
    // The multiplier applies to both styles. Length 10 times 2 gives 20 absolute segments under
    // style 3, while under style 1 the same 20 is scaled by 0.04 to 0.8 relative.
    Plain(pOld, "Segments:Multiplier")->SetAsDouble(2.0);
    Curve(pOld, "Segments:Length")->m_fValue = 10.0f;
    Upgrade();
    CGenerator* pNew = Named("Limb");
    ASSERT_NE(pNew, nullptr);
    const CSplineProperty* pAbsolute = Curve(pNew, "Segments:Length:Absolute");
    const CSplineProperty* pRelative = Curve(pNew, "Segments:Length: + Relative");
    EXPECT_NEAR(pAbsolute->m_fValue, sCase.fAbsolute, 1e-5f);
    EXPECT_TRUE(pAbsolute->m_bInteger);
    EXPECT_NEAR(pRelative->m_fValue, sCase.fRelative, 1e-5f);
    // The relative part has to vary along the parent and not along a profile, so both flags are
    // checked beside the value.
    EXPECT_TRUE(pRelative->m_bParentCurve);
    EXPECT_FALSE(pRelative->m_bProfileCurve);
}

INSTANTIATE_TEST_SUITE_P(Styles, UpgradeSegmentTest,
                         ::testing::Values(SSegmentCase{3, 20.0f, 0.0f}, SSegmentCase{1, 0.0f, 0.8f}));

TEST_F(UpgradeTest, PerturbanceConvertsOrClearsTheNoise)
{
    CGenerator* pOn = Make("Spine", "On", m_pTree, 1, true);
    Plain(pOn, "Spine:Perturbance")->SetAsBool(true);
    Curve(pOn, "Spine:Jink frequency")->m_fValue = 0.25f;
    Curve(pOn, "Spine:Disturbance")->m_fValue = 0.2f;
    CGenerator* pOff = Make("Spine", "Off", m_pTree, 1, true);
    Plain(pOff, "Spine:Perturbance")->SetAsBool(false);
    // The switched-off generator has a disturbance and a variance of its own, so that zeros
    // afterwards can only come from the upgrade clearing them.
    Curve(pOff, "Spine:Disturbance")->m_fValue = 0.2f;
    Curve(pOff, "Spine:Disturbance")->m_fVariance = 0.05f;
    Upgrade();

    // The frequency turns into a threshold the other way round, 1 - 0.25 = 0.75, and the
    // disturbance of 0.2 arrives as 0.3.
    EXPECT_NEAR(Curve(Named("On"), "Spine:Noise:Early:Threshold")->m_fValue, 0.75f, 1e-6f);
    EXPECT_NEAR(Curve(Named("On"), "Spine:Noise:Late:Amount")->m_fValue, 0.3f, 1e-6f);
    for (const char* szNoise : {"Spine:Noise:Late:Amount", "Spine:Noise:Early:Amount"})
    {
        EXPECT_EQ(Curve(Named("Off"), szNoise)->m_fValue, 0.0f) << szNoise;
        // The variance must go too, or a value of zero could still spread into noise.
        EXPECT_EQ(Curve(Named("Off"), szNoise)->m_fVariance, 0.0f) << szNoise;
    }
}

TEST_F(UpgradeTest, RelativeRadiusOfABranchMovesToParentCurvesAndKeepsTheProfile)
{
    CGenerator* pTrunk = Make("Branch", "Trunk", m_pTree, 1);
    CGenerator* pOld = Make("Spine", "Limb", pTrunk, 2, true);
    Plain(pOld, "Branch:Radius style")->SetAsInt(1);
    Curve(pOld, "Branch:Radius")->m_fValue = 0.4f;
    OrlBezierSpline* pProfile = Curve(pOld, "Branch:Radius")->AllocateProfileSpline();
    pProfile->SelectPreset(OrlBezierSpline::PRESET_EXP_DECAY);
    // Copied by value before the upgrade, because the old generator and its spline are destroyed
    // with it.
    const std::vector<OrlBezierSpline::SControlPoint> vProfile = pProfile->GetControlPoints();
    Plain(pOld, "Geometry Types:Branch")->SetAsBool(false);
    Upgrade();

    CGenerator* pNew = Named("Limb");
    const CSplineProperty* pRelative = Curve(pNew, "Skin:Radius:+ % of parent");
    EXPECT_NEAR(pRelative->m_fValue, 0.4f, 1e-6f);
    EXPECT_TRUE(pRelative->m_bParentCurve);
    const CSplineProperty* pAbsolute = Curve(pNew, "Skin:Radius:Absolute");
    // The radius itself has moved to the share of the parent, so the absolute part is zero. It
    // still carries the profile, which would otherwise be lost.
    EXPECT_EQ(pAbsolute->m_fValue, 0.0f);
    ASSERT_NE(pAbsolute->GetProfileSpline(), nullptr);
    const std::vector<OrlBezierSpline::SControlPoint>& vCopied =
        pAbsolute->GetProfileSpline()->GetControlPoints();
    ASSERT_EQ(vCopied.size(), vProfile.size());
    for (std::size_t i = 0; i < vCopied.size(); ++i)
    {
        EXPECT_EQ(vCopied[i].m_vecPos.y, vProfile[i].m_vecPos.y) << i;
    }
    // Switching the branch geometry off chooses skin type 3; the sub-division test below ends with
    // type 1.
    EXPECT_EQ(Plain(pNew, "Skin:Type")->GetAsInt(), 3);
}

// The spreads lose 1 and are not allowed below zero: a lower spread of 1.6 becomes 0.6, while an
// upper spread of 0.4 would become -0.6 and is held at 0.
TEST_F(UpgradeTest, SubDivisionSpreadsAndSmoothAreConverted)
{
    CGenerator* pOld = Make("SubDiv", "Knotty", m_pTree, 1, true);
    Curve(pOld, "Branch:Intersection:Upper spread")->m_fValue = 0.4f;
    Curve(pOld, "Branch:Intersection:Lower spread")->m_fValue = 1.6f;
    Curve(pOld, "Branch:Intersection:Relax scale")->m_fValue = 3.0f;
    // Style 0 selects the relative length here, and 10 times 0.04 gives the 0.4 expected below.
    Plain(pOld, "Segments:Length Style")->SetAsInt(0);
    Curve(pOld, "Segments:Relative length")->m_fValue = 10.0f;
    Upgrade();

    CGenerator* pNew = Named("Knotty");
    EXPECT_EQ(Curve(pNew, "Skin:Subdivision:Upper spread")->m_fValue, 0.0f);
    EXPECT_NEAR(Curve(pNew, "Skin:Subdivision:Lower spread")->m_fValue, 0.6f, 1e-6f);
    EXPECT_EQ(Curve(pNew, "Skin:Subdivision:Relax scale")->m_fValue, 1.5f) << "halved, and not cut back to 1";
    EXPECT_EQ(Curve(pNew, "Skin:Subdivision:Smooth")->m_fValue, 0.0f);
    EXPECT_EQ(Curve(pNew, "Skin:Subdivision:Smooth")->m_fVariance, 0.0f);
    EXPECT_NEAR(Curve(pNew, "Segments:Length: + Relative")->m_fValue, 0.4f, 1e-6f);
    EXPECT_EQ(Plain(pNew, "Skin:Type")->GetAsInt(), 1);
}

// --- Caps and fronds -------------------------------------------------------------------------------------

TEST_F(UpgradeTest, CapsAndFrondsFollowTheSwitchesAndJoinTheEndOfTheList)
{
    CGenerator* pBare = Make("Spine", "Bare", m_pTree, 1, true);
    Plain(pBare, "Geometry Types:Cap")->SetAsBool(false);
    Plain(pBare, "Geometry Types:Frond")->SetAsBool(false);
    CGenerator* pFull = Make("Spine", "Full", m_pTree, 1, true);
    Plain(pFull, "Geometry Types:Cap")->SetAsBool(true);
    Plain(pFull, "Geometry Types:Frond")->SetAsBool(true);
    Curve(pFull, "Frond:Roll")->m_fValue = 0.25f;
    CGenerator* pSubDiv = Make("SubDiv", "Soft", m_pTree, 1, true);
    (void)pSubDiv;
    // Counted before the upgrade, so that the check afterwards measures only the links of the new
    // caps and fronds.
    const std::size_t uiLinks = Model().GetLinks().size();
    Upgrade();

    // Replacements take the places of the old generators. The created ones follow at the end in
    // the order of their owners, a cap before its frond: first the two of "Full", then the cap of
    // "Soft".
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Tree:Tree", "Bare:Branch", "Full:Branch", "Soft:Branch",
                                                 "Cap:Cap", "Frond:Frond", "Cap:Cap"}));
    EXPECT_TRUE(ChildrenOf(Named("Bare")).empty());
    EXPECT_EQ(ChildrenOf(Named("Full")), (std::vector<std::string>{"Cap:Cap", "Frond:Frond"}));
    EXPECT_EQ(ChildrenOf(Named("Soft")), (std::vector<std::string>{"Cap:Cap"}));
    // One link for each of the three created generators. The links to the replaced generators are
    // carried over without changing the count.
    EXPECT_EQ(Model().GetLinks().size(), uiLinks + 3);
    EXPECT_EQ(Model().GetLinks().back()->GetName(), "Soft->Cap");
    // Index 5 follows from the list above; looking up by name would do for the frond but not for
    // the two caps.
    CGenerator* pFrond = Model().GetGenerators()[5];
    // The roll arrives one lower, 0.25 - 1 = -0.75.
    EXPECT_NEAR(Curve(pFrond, "Shape:Roll")->m_fValue, -0.75f, 1e-6f);
    // The frond gets the level of the branch it belongs to, not that level plus one as an ordinary
    // link would give it.
    EXPECT_EQ(pFrond->GetLevel(), 1);
    EXPECT_EQ(Plain(pFrond, "Generation:Shared:Extend parent")->GetAsInt(), 1);
}

TEST_F(UpgradeTest, WithoutTheCapSwitchNoCapIsMade)
{
    Make("SubDiv", "Soft", m_pTree, 1, true);
    Upgrade(false, false, false);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Tree:Tree", "Soft:Branch"}));
}

// The old generator's cap materials, whether a cap with material 4 hangs on the trunk above it,
// and the materials that the new cap must show.
struct SCapMaterialCase
{
    std::vector<int> vOld;
    bool bAncestorCap;
    std::vector<int> vExpected;
};

class UpgradeCapMaterialTest : public UpgradeTest, public ::testing::WithParamInterface<SCapMaterialCase>
{
};

TEST_P(UpgradeCapMaterialTest, NoneAndInheritedTakeTheNearestAncestorsCapMaterial)
{
    const SCapMaterialCase& sCase = GetParam();
    Model().GetAssets()->MakeNewMaterial("Four", 4);
    Model().GetAssets()->MakeNewMaterial("Seven", 7);
    CGenerator* pTrunk = Make("Branch", "Trunk", m_pTree, 1);
    if (sCase.bAncestorCap)
    {
        // This cap is a sibling of the limb, not its parent: the search has to look at the caps
        // linked from each ancestor.
        SetGroups(Make("Cap", "Trunk cap", pTrunk, 2), "Cap:Material", {{4}});
    }
    CGenerator* pOld = Make("SubDiv", "Limb", pTrunk, 2, true);
    std::vector<std::vector<int>> vRows;
    for (int nMaterial : sCase.vOld)
    {
        vRows.push_back({nMaterial});
    }
    SetGroups(pOld, "Materials:Cap", vRows);
    Upgrade();
    std::vector<std::string> vChildren = ChildrenOf(Named("Limb"));
    ASSERT_EQ(vChildren.size(), 1u);
    // Created generators join the end of the list and the limb has exactly one child, so the last
    // generator is its cap.
    EXPECT_EQ(FirstMembers(Model().GetGenerators().back(), "Cap:Material"), sCase.vExpected);
}

// The sub-division kind inherits its material: its rows of 0 are its one "Inherited" entry, which it
// stores as -2, and which a cap without an ancestor's material keeps.
INSTANTIATE_TEST_SUITE_P(Materials, UpgradeCapMaterialTest,
                         ::testing::Values(SCapMaterialCase{{0, 7, -2}, true, {4, 7, 4}},
                                           SCapMaterialCase{{0, 7}, false, {-2, 7}},
                                           SCapMaterialCase{{0, 7, -2}, false, {-2, 7, -2}},
                                           SCapMaterialCase{{}, true, {4}}, SCapMaterialCase{{}, false, {}}));

// The order of levels matters here. The upper spine must already have its new cap, with material
// 9, when the lower one looks for an ancestor's material; handled the other way round, the lower
// cap would find none.
TEST_F(UpgradeTest, ALowerLevelsNewCapLendsItsMaterialToTheLevelBelow)
{
    Model().GetAssets()->MakeNewMaterial("Nine", 9);
    CGenerator* pUpper = Make("Spine", "Upper", m_pTree, 1, true);
    SetGroups(pUpper, "Materials:Cap", {{9}});
    CGenerator* pLower = Make("Spine", "Lower", pUpper, 2, true);
    SetGroups(pLower, "Materials:Cap", {{0}});
    Upgrade();
    std::vector<CGenerator*> vCaps;
    for (CGenerator* pGenerator : Model().GetGenerators())
    {
        if (pGenerator->GetType() == "Cap")
        {
            vCaps.push_back(pGenerator);
        }
    }
    // Both caps have the same name, so they are told apart by their order in the list: the upper
    // level's cap was made first.
    ASSERT_EQ(vCaps.size(), 2u);
    EXPECT_EQ(FirstMembers(vCaps[0], "Cap:Material"), std::vector<int>{9});
    EXPECT_EQ(FirstMembers(vCaps[1], "Cap:Material"), std::vector<int>{9});
}

// Every material record that the upgrade carries keeps an inherited (-2) entry as it is, beside a named
// material; a cap or frond keeps it when no ancestor's cap or frond names a material.
struct SInheritedCase
{
    const char* szKind;
    const char* szOld;
    // Each row holds the members in the order of the old record, so frond and leaf rows begin with
    // the mesh and have the material second.
    std::vector<std::vector<int>> vRows;
    // The generator that receives the record: the replacement itself, or its new cap or frond.
    const char* szNewKind;
    const char* szNew;
    std::vector<int> vExpected;
};

class UpgradeInheritedMaterialTest : public UpgradeTest, public ::testing::WithParamInterface<SInheritedCase>
{
};

TEST_P(UpgradeInheritedMaterialTest, AnInheritedMaterialStaysInherited)
{
    const SInheritedCase& sCase = GetParam();
    Model().GetAssets()->MakeNewMaterial("Five", 5);
    Model().GetAssets()->MakeNewMesh("Three", 3);
    CGenerator* pOld = Make(sCase.szKind, "Old", m_pTree, 1, true);
    for (const char* szSwitch : {"Geometry Types:Cap", "Geometry Types:Frond"})
    {
        // Asked of the generator directly and not through Plain, which would report a missing
        // switch as a failure; the switches are set only where the kind has them.
        if (pOld->GetProperty(szSwitch) != nullptr)
        {
            Plain(pOld, szSwitch)->SetAsBool(true);
        }
    }
    SetGroups(pOld, sCase.szOld, sCase.vRows);
    Upgrade();

    CGenerator* pNew = nullptr;
    // The search goes by kind because the receiver may be the replacement or a generator made
    // beside it. Each case yields one generator of the wanted kind.
    for (CGenerator* pGenerator : Model().GetGenerators())
    {
        if (pGenerator->GetType() == sCase.szNewKind)
        {
            pNew = pGenerator;
        }
    }
    ASSERT_NE(pNew, nullptr) << sCase.szNewKind;
    EXPECT_EQ(FirstMembers(pNew, sCase.szNew), sCase.vExpected);
    // The next change of the material list keeps it too.
    Model().GetAssets()->MakeNewMaterial("Six", 6);
    // A change of the material list makes the generators go through their material choices again,
    // and an entry of -2 must not be turned into a named material or dropped by that.
    Model().MaterialAssetsChanged(true, true, true);
    EXPECT_EQ(FirstMembers(pNew, sCase.szNew), sCase.vExpected);
}

// In the frond row {3, -2} the mesh is 3 and the material -2; after the upgrade the material is
// the first member, which is why -2 alone is expected. The two leaf rows share a mesh but not a
// material and so stay two rows.
INSTANTIATE_TEST_SUITE_P(
    Records, UpgradeInheritedMaterialTest,
    ::testing::Values(
        SInheritedCase{"Spine", "Materials:Branch", {{-2}, {5}}, "Branch", "Materials:Branch", {-2, 5}},
        SInheritedCase{"SubDiv", "Materials:Branch", {{5}, {-2}}, "Branch", "Materials:Branch", {5, -2}},
        SInheritedCase{"Spine", "Materials:Cap", {{-2}}, "Cap", "Cap:Material", {-2}},
        SInheritedCase{"SubDiv", "Materials:Cap", {{-2}, {5}}, "Cap", "Cap:Material", {-2, 5}},
        SInheritedCase{"Spine", "Materials:Frond", {{3, -2}}, "Frond", "Material:Frond", {-2}},
        SInheritedCase{"Leaf", "Leaves:Type", {{3, -2}, {3, 5}}, "Leaf Mesh", "Leaves:Type", {-2, 5}}));

// --- Leaves and meshes -----------------------------------------------------------------------------------

TEST_F(UpgradeTest, SharedMeshIsGivenAndUpgradedOnce)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMaterial("Five", 5);
    cAssets.MakeNewMaterial("Six", 6);
    cAssets.MakeNewMesh("Three", 3);
    // Material 6 already has a cutout mesh, so mesh 3 may not take its place although the second
    // leaf uses both together.
    cAssets.FindMaterial(6)->m_nCutoutMeshId = 8;
    cAssets.FindMesh(3)->m_nFlip = 1;
    CGenerator* pFirst = Make("Leaf", "First", m_pTree, 1, true);
    // Both rows name material 5, the second with mesh 0. They end as the single row {5}, with the
    // weight of 0.7 from the first.
    SetGroups(pFirst, "Leaves:Type", {{3, 5}, {0, 5}});
    static_cast<CSplineProperty*>(Groups(pFirst, "Leaves:Type")->GetProperty(0, 2))->m_fValue = 0.7f;
    CGenerator* pSecond = Make("Leaf", "Second", m_pTree, 1, true);
    SetGroups(pSecond, "Leaves:Type", {{3, 6}});
    // The last argument asks for batched leaves instead of leaf meshes.
    Upgrade(false, true, true, true, false);

    EXPECT_EQ(Named("First")->GetType(), "BatchedLeaf");
    EXPECT_EQ(cAssets.FindMaterial(5)->m_nCutoutMeshId, 3);
    EXPECT_EQ(cAssets.FindMaterial(6)->m_nCutoutMeshId, 8);
    // Upgraded once: code 1 maps to 4; a second upgrade would have made it 1 again.
    EXPECT_EQ(cAssets.FindMesh(3)->m_nFlip, 4);
    EXPECT_EQ(FirstMembers(Named("First"), "Leaves:Type"), std::vector<int>{5});
    // The batched leaf's groups hold Material, Mesh and Weight.
    OrlProperty* pWeight = Groups(Named("First"), "Leaves:Type")->GetProperty(0, 2);
    ASSERT_TRUE(pWeight != nullptr && pWeight->IsSplineProperty());
    EXPECT_NEAR(static_cast<CSplineProperty*>(pWeight)->m_fValue, 0.7f, 1e-6f);
    EXPECT_EQ(FirstMembers(Named("Second"), "Leaves:Type"), std::vector<int>{6});
    EXPECT_EQ(Plain(Named("First"), "Lighting:Parent Puffiness:Anchor")->GetAsInt(), 2);
}

TEST_F(UpgradeTest, AFrondsMeshIsGivenWithoutUpgradeAndALaterLeafLeavesIt)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMaterial("Five", 5);
    cAssets.MakeNewMaterial("Six", 6);
    cAssets.MakeNewMesh("Three", 3);
    // The same flip code as in the shared-mesh test, where it became 4. Here it has to stay 1,
    // which shows that giving a mesh to a frond's material does not upgrade it.
    cAssets.FindMesh(3)->m_nFlip = 1;
    CGenerator* pSpine = Make("Spine", "Stem", m_pTree, 1, true);
    Plain(pSpine, "Geometry Types:Frond")->SetAsBool(true);
    SetGroups(pSpine, "Materials:Frond", {{3, 5}});
    static_cast<CSplineProperty*>(Groups(pSpine, "Materials:Frond")->GetProperty(0, 2))->m_fValue = 0.4f;
    // The leaf sits one level below, so the frond's material has already received the mesh when
    // the leaf's turn comes.
    CGenerator* pLeaf = Make("Leaf", "Leaves", pSpine, 2, true);
    SetGroups(pLeaf, "Leaves:Type", {{3, 6}});
    Upgrade();

    EXPECT_EQ(cAssets.FindMaterial(5)->m_nCutoutMeshId, 3);
    // -1 means no cutout mesh: mesh 3 has been given away once and is not given to a second
    // material.
    EXPECT_EQ(cAssets.FindMaterial(6)->m_nCutoutMeshId, -1);
    EXPECT_EQ(cAssets.FindMesh(3)->m_nFlip, 1);
    // The stem's frond is made after its cap and the leaf adds nothing of its own, so the frond is
    // last.
    CGenerator* pFrond = Model().GetGenerators().back();
    ASSERT_EQ(pFrond->GetType(), "Frond");
    EXPECT_EQ(FirstMembers(pFrond, "Material:Frond"), std::vector<int>{5});
    // The frond's rows keep a mesh cell between material and weight: the weight lands in its own cell.
    OrlMultiProperty* pRows = Groups(pFrond, "Material:Frond");
    OrlProperty* pWeight = pRows->GetProperty(0, 2);
    ASSERT_TRUE(pWeight != nullptr && pWeight->IsSplineProperty());
    EXPECT_NEAR(static_cast<CSplineProperty*>(pWeight)->m_fValue, 0.4f, 1e-6f);
    EXPECT_EQ(FirstMembers(Named("Leaves"), "Leaves:Type"), std::vector<int>{6});
}

TEST_F(UpgradeTest, GenerationSettingsAndBasicsCarryOver)
{
    CGenerator* pOld = Make("Spine", "Limb", m_pTree, 1, true);
    Plain(pOld, "Random Seeds:Generation")->SetAsInt(12345);
    pOld->Hide(true);
    pOld->m_bHasDescendants = true;
    Upgrade();

    CGenerator* pNew = Named("Limb");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(Plain(pNew, "Random Seeds:Generation")->GetAsInt(), 12345);
    EXPECT_TRUE(pNew->IsHiddenRaw());
    EXPECT_EQ(pNew->GetLevel(), 1);
    // The replacement stands where the old generator stood, directly after the tree.
    EXPECT_EQ(Model().GetGenerators()[1], pNew);
    std::vector<CLink*> vInto;
    Model().GetAllLinksTo(pNew, vInto);
    // Exactly one link shows that the old one was carried over and neither doubled nor left
    // behind.
    ASSERT_EQ(vInto.size(), 1u);
    EXPECT_EQ(vInto[0]->GetName(), "Tree->Limb");
    EXPECT_EQ(pNew->GetParentGenerator(), m_pTree);
}

// --- Selection, levels and the undo step ------------------------------------------------------------------

TEST_F(UpgradeTest, OtherKindsKeepTheirNodesAndLegacyOnesAreReplacedAndDestroyed)
{
    // Selected like the spine, but already of a current kind: the selection alone must not cause a
    // replacement.
    CGenerator* pBranch = Make("Branch", "Plain", m_pTree, 1, true);
    CNode* pKept = AddNode(pBranch, Model().GetStartNode(), "kept");
    CGenerator* pOld = Make("Spine", "Old", m_pTree, 1, true);
    // The identifier is copied now because the generator cannot be asked for it once it is
    // destroyed.
    const ORL_GUID cOld = pOld->GetGuid();
    Upgrade();
    ASSERT_EQ(pBranch->GetNodes().size(), 1u);
    // The same node object, not merely an equal one: the branch was not rebuilt.
    EXPECT_EQ(pBranch->GetNodes()[0], pKept);
    EXPECT_EQ(m_cDocument.FindGenerator(cOld), nullptr);
    EXPECT_EQ(Named("Old")->GetType(), "Branch");
}

TEST_F(UpgradeTest, KeptReplacedGeneratorsStandBeforeTheCreatedOnes)
{
    Make("SubDiv", "Soft", m_pTree, 1, true);
    // The kept sub-division stays in the list after its replacement, but the new cap hangs below
    // the replacement, so the kept one has no children.
    Upgrade(true);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Tree:Tree", "Soft:Branch", "Soft:SubDiv", "Cap:Cap"}));
    EXPECT_TRUE(ChildrenOf(Model().GetGenerators()[2]).empty());
}

TEST_F(UpgradeTest, AHugeLevelIsVisitedWithoutWalkingEveryLevelBelowIt)
{
    // Stepping through the levels one at a time would take over two billion passes, and adding one
    // to this level would overflow.
    Make("Spine", "Deep", m_pTree, INT_MAX, true);
    Upgrade();
    EXPECT_EQ(Named("Deep")->GetType(), "Branch");
    EXPECT_EQ(Named("Deep")->GetLevel(), INT_MAX);
}

TEST_F(UpgradeTest, RowsNamingAPropertyAGeneratorLacksAreSkipped)
{
    CGenerator* pLeaf = Make("Leaf", "Leaf", m_pTree, 1);
    CGenerator* pBranch = Make("Branch", "Branch", m_pTree, 1);
    // The values before the tables run, to be compared with those after it; the leaf generator has
    // nothing from which they could be set.
    const int nSkinType = Plain(pBranch, "Skin:Type")->GetAsInt();
    const float fRadius = Curve(pBranch, "Skin:Radius:Absolute")->m_fValue;
    for (const dvupgrade::STable* pTable :
         {&dvupgrade::SpineTable(), &dvupgrade::BranchTable(), &dvupgrade::SpineCapTable(),
          &dvupgrade::SubDivCapTable(), &dvupgrade::LeafTable(), &dvupgrade::FrondTable()})
    {
        // The tables run directly, without the rest of the upgrade, from a leaf onto a branch.
        // Many rows then name properties that one of the two does not have, and each such row must
        // be passed over without stopping the table.
        dvupgrade::RunTable(Model(), *pTable, pLeaf, pBranch, true);
    }
    // A missing switch chooses neither way, and copies need their source.
    EXPECT_EQ(Plain(pBranch, "Skin:Type")->GetAsInt(), nSkinType);
    EXPECT_EQ(Curve(pBranch, "Skin:Radius:Absolute")->m_fValue, fRadius);
    // Rows that read nothing of the old generator still run.
    EXPECT_NEAR(Curve(pBranch, "Displacement:Flares:Pinch")->m_fValue, 0.9f, 1e-6f);
}

TEST_F(UpgradeTest, UndoRestoresTheModelExactlyAndRedoRepeatsTheUpgrade)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMaterial("Five", 5);
    cAssets.MakeNewMesh("Three", 3);
    CGenerator* pSpine = Make("Spine", "Stem", m_pTree, 1, true);
    Curve(pSpine, "Spine:Start angle")->m_fValue = -0.2f;
    CGenerator* pLeaf = Make("Leaf", "Leaves", pSpine, 2, true);
    SetGroups(pLeaf, "Leaves:Type", {{3, 5}});
    CNode* pStem = AddNode(pSpine, Model().GetStartNode(), "stem node");
    CNode* pLeafNode = AddNode(pLeaf, pStem, "leaf node");
    // The upgrade destroys these nodes and undo makes them anew, so only the identifiers can tell
    // whether they came back.
    const ORL_GUID cStemNode = pStem->GetGuid();
    const ORL_GUID cLeafNode = pLeafNode->GetGuid();
    // As every compute leaves them: the generators with children know that they have some.
    Model().UpdateActiveGenerators();
    // The library and the rows were changed directly: the generators hear of the lists as they do when
    // the program changes the library.
    Model().MaterialAssetsChanged(true, true, true);
    Model().MeshAssetsChanged(true, true, true);
    // The open record is closed and the history emptied, so that the single step found after the
    // upgrade is the upgrade's own.
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.ClearUndoRedo(true, true);
    const std::string strBefore = DocumentText();

    Upgrade();
    // The step holds the asset library as it was before the leaf's mesh moved onto its material.
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), 1u);
    pugi::xml_document cStep;
    cStep.load_string(m_cDocument.GetUndoBuffer().back()->m_pXml->SaveDataToString().c_str());
    const pugi::xml_node cRecordedFive =
        cStep.child("Dravolith").child("Assets").find_child_by_attribute("Material_v8", "ID", "5");
    // The recorded library must contain material 5, or the value read below would come from an
    // empty node.
    ASSERT_TRUE(cRecordedFive);
    EXPECT_EQ(cRecordedFive.child("CutoutMeshID").text().as_int(), -1);
    // Closes the step, so that its text can be read and it can be undone.
    m_cDocument.EndUndoBufferRecord();
    EXPECT_EQ(m_cDocument.GetUndoText(), "Undo Upgrade generator");
    EXPECT_EQ(cAssets.FindMaterial(5)->m_nCutoutMeshId, 3);
    const std::string strAfter = DocumentText();
    // If the upgrade left no trace in the text, the comparison after the undo would prove nothing.
    EXPECT_NE(strAfter, strBefore);

    m_cDocument.Undo();
    // Undo must restore the text exactly. The text leaves the asset library out, so this covers
    // the generators, links and nodes but not the materials.
    EXPECT_EQ(DocumentText(), strBefore);
    EXPECT_EQ(Named("Stem")->GetType(), "Spine");
    EXPECT_EQ(Named("Leaves")->GetType(), "Leaf");
    EXPECT_NE(m_cDocument.FindNode(cStemNode), nullptr);
    EXPECT_NE(m_cDocument.FindNode(cLeafNode), nullptr);

    m_cDocument.Redo();
    // The leaves keep their place in the list and only the cap is added at the end, just as a
    // first upgrade would leave them.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Tree:Tree", "Stem:Branch", "Leaves:Leaf Mesh", "Cap:Cap"}));
    EXPECT_EQ(ChildrenOf(Named("Stem")), (std::vector<std::string>{"Leaves:Leaf Mesh", "Cap:Cap"}));
    // Again 0.5 + -0.2 = 0.3. A value other than this would mean that redo had converted it twice
    // or not at all.
    EXPECT_NEAR(Curve(Named("Stem"), "Spine:Orientation:Start angle")->m_fValue, 0.3f, 1e-6f);
    EXPECT_EQ(FirstMembers(Named("Leaves"), "Leaves:Type"), std::vector<int>{5});
    // The stem's node belonged to the legacy generator, so it goes again with it.
    EXPECT_EQ(m_cDocument.FindNode(cStemNode), nullptr);
}
} // namespace
