/*
 * Exercises the links between scene objects, the walks over those links, and the transforms,
 * extents and render-state properties that go with them. Many tests share a small tree that the
 * fixture links in SetUp; its notice counters are then zeroed, so a count read in a test comes
 * from that test's own calls. A subclass turns virtual hooks into flags and counters, which lets a
 * test change one object's behaviour between two calls. Warnings are read back from the shared
 * test application, so it has to be cleared before a step whose messages are examined.
 */
#include "framework/OrlDisplayObject.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlVariant.h"

#include "tests/framework/SceneTestObjects.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The overridden hooks answer from public fields, so a test can switch a behaviour on an object
// already in the tree without needing another subclass.
class CTestObject : public dvtest::TSceneObject<OrlDisplayObject>
{
public:
    using TSceneObject::TSceneObject;

    // Counts the notice and does not pass it on to the base class.
    void HierarchyChanged() override { ++m_nHierarchyChanged; }
    bool AddToFront() override { return m_bAddToFront; }
    bool AreChildrenHiddenWithParent() const override { return m_bChildrenHideWithMe; }
    bool IsOverridingScenegraphTraversal() const override { return m_bOverridesTraversal; }
    void Calculate() override
    {
        // With the flag off the call ends here and never reaches the base class, which is the
        // broken chain that CheckComputeIsPropagated has to notice.
        if (m_bCalculateChains)
        {
            OrlDisplayObject::Calculate();
        }
    }

    int m_nHierarchyChanged = 0;
    bool m_bAddToFront = false;
    bool m_bChildrenHideWithMe = false;
    bool m_bOverridesTraversal = false;
    bool m_bCalculateChains = true;
};

using Objects = std::vector<OrlDisplayObject*>;

// A root with two children, the first of which has one child:
//   root -> a -> a1
//        -> b
class DisplayObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cRoot.AddChild(&m_cA, true);
        m_cRoot.AddChild(&m_cB, true);
        m_cA.AddChild(&m_cA1, true);
        // Linking raises hierarchy notices too, so the counters go back to zero once the tree
        // stands.
        for (CTestObject* pObject : {&m_cRoot, &m_cA, &m_cB, &m_cA1})
        {
            pObject->m_nHierarchyChanged = 0;
        }
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // Members are destroyed in reverse order of declaration: a1 first, root last. Each object
    // therefore goes while its parent still exists and can drop it from its list.
    CTestObject m_cRoot{"root"};
    CTestObject m_cA{"a"};
    CTestObject m_cB{"b"};
    CTestObject m_cA1{"a1"};
};

OrlMatrix4 Translation(float fX, float fY, float fZ)
{
    // The true argument starts from the identity matrix, so the result is a translation and
    // nothing else.
    OrlMatrix4 mat(true);
    mat.Translate(fX, fY, fZ);
    return mat;
}
} // namespace

TEST_F(DisplayObjectTest, LinksAreConsistentBothWays)
{
    EXPECT_EQ((Objects{&m_cA, &m_cB}), m_cRoot.GetChildren());
    EXPECT_EQ(&m_cRoot, m_cA.GetParent());
    EXPECT_EQ(&m_cA, m_cA1.GetParent());
    EXPECT_EQ(nullptr, m_cRoot.GetParent());
    EXPECT_EQ(&m_cRoot, m_cA1.GetRoot());
    EXPECT_EQ(&m_cRoot, m_cRoot.GetRoot());
    EXPECT_TRUE(m_cA1.IsChildOf(&m_cA));
    // Only the direct parent counts for IsChildOf. Root is a1's grandparent, so the answer is
    // false although GetRoot does reach it.
    EXPECT_FALSE(m_cA1.IsChildOf(&m_cRoot));
    EXPECT_EQ(2u, m_cRoot.NumChildren());
    EXPECT_EQ(&m_cB, m_cRoot.GetChild(1));
    // A position past the end gives null; with two children the valid positions are 0 and 1.
    EXPECT_EQ(nullptr, m_cRoot.GetChild(2));
}

TEST_F(DisplayObjectTest, AddingAListedChildAgainKeepsOneEntry)
{
    m_cRoot.AddChild(&m_cA, true);
    // b is already listed at position 1, and asking for position 0 does not move it.
    m_cRoot.InsertChild(&m_cB, 0, true);
    EXPECT_EQ((Objects{&m_cA, &m_cB}), m_cRoot.GetChildren());
    // Both repeated calls still notify the parent once each, even though its list stays the same.
    EXPECT_EQ(2, m_cRoot.m_nHierarchyChanged);
    m_cRoot.AddChild(nullptr, true);
    EXPECT_EQ(2u, m_cRoot.NumChildren());
}

TEST_F(DisplayObjectTest, LinksThatWouldMakeACycleAreRefused)
{
    struct SCase
    {
        CTestObject* pParent;
        CTestObject* pChild;
    };
    // An object's parent and grandparent cannot become its children, by either call.
    for (const SCase& sCase : {SCase{&m_cA1, &m_cA}, SCase{&m_cA1, &m_cRoot}, SCase{&m_cA, &m_cRoot}})
    {
        // Cleared before each call, so that a message found afterwards can only come from that
        // call.
        dvtest::SysApp().Clear();
        sCase.pParent->AddChild(sCase.pChild, true);
        // The prefix names the object whose method was called: the parent for AddChild, the child
        // for SetParent. For the first pair this text starts with "a1 - Adding a to a1", the later
        // one with "a - Linking a to a1".
        const std::string strAdding = "<warning>" + sCase.pParent->GetName() + " - Adding " +
                                      sCase.pChild->GetName() + " to " + sCase.pParent->GetName() +
                                      " would create an invalid scene graph (no link created)\n";
        EXPECT_TRUE(dvtest::SysApp().Contains(strAdding)) << strAdding;

        dvtest::SysApp().Clear();
        sCase.pChild->SetParent(sCase.pParent, true);
        const std::string strLinking = "<warning>" + sCase.pChild->GetName() + " - Linking " +
                                       sCase.pChild->GetName() + " to " + sCase.pParent->GetName() +
                                       " would create an invalid scene graph (no link created)\n";
        EXPECT_TRUE(dvtest::SysApp().Contains(strLinking)) << strLinking;
    }
    // After six refused calls the tree must be as SetUp left it, with neither a list nor a parent
    // pointer half changed.
    EXPECT_EQ((Objects{&m_cA, &m_cB}), m_cRoot.GetChildren());
    EXPECT_EQ((Objects{&m_cA1}), m_cA.GetChildren());
    EXPECT_TRUE(m_cA1.GetChildren().empty());
    EXPECT_EQ(nullptr, m_cRoot.GetParent());
    EXPECT_EQ(&m_cRoot, m_cA.GetParent());

    // An object added to itself is silently ignored.
    dvtest::SysApp().Clear();
    m_cA.AddChild(&m_cA, true);
    m_cA.SetParent(&m_cA, true);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    EXPECT_EQ((Objects{&m_cA1}), m_cA.GetChildren());
}

TEST(OrlDisplayObject, AddToFrontPutsTheChildFirstUnlessLoading)
{
    struct SCase
    {
        bool bAddToFront;
        bool bLoading;
        size_t nExpectedIndex;
    };
    // One child is already present, so index 0 means the front and 1 the end. The last case shows
    // that loading overrides the hook: a child asking for the front is still appended, which keeps
    // children in the order they are added.
    for (const SCase& sCase : {SCase{false, false, 1}, SCase{true, false, 0}, SCase{true, true, 1}})
    {
        CTestObject cParent;
        CTestObject cFirst;
        CTestObject cNew;
        cParent.AddChild(&cFirst, true);
        cNew.m_bAddToFront = sCase.bAddToFront;
        // The loading flag belongs to the shared application, so it is raised for this one call
        // and lowered again before the next pass builds its objects.
        dvtest::SysApp().SetLoading(sCase.bLoading);
        cParent.AddChild(&cNew, true);
        dvtest::SysApp().SetLoading(false);
        EXPECT_EQ(&cNew, cParent.GetChild(static_cast<unsigned int>(sCase.nExpectedIndex)));
    }
}

TEST(OrlDisplayObject, InsertChildPlacesBeforeThePosition)
{
    struct SCase
    {
        unsigned int nIndex;
        size_t nExpectedIndex;
    };
    // Two children are present before the call, so 0 and 1 insert before an existing child and 2
    // appends. 99 lies past the end and is treated as an append too, ending at index 2.
    for (const SCase& sCase : {SCase{0, 0}, SCase{1, 1}, SCase{2, 2}, SCase{99, 2}})
    {
        CTestObject cParent;
        CTestObject cFirst;
        CTestObject cSecond;
        CTestObject cNew;
        // The new child asks for the front, yet the position passed to InsertChild decides;
        // otherwise each case would end at index 0.
        cNew.m_bAddToFront = true;
        cParent.AddChild(&cFirst, true);
        cParent.AddChild(&cSecond, true);
        cParent.InsertChild(&cNew, sCase.nIndex, true);
        ASSERT_EQ(3u, cParent.NumChildren());
        EXPECT_EQ(&cNew, cParent.GetChild(static_cast<unsigned int>(sCase.nExpectedIndex))) << sCase.nIndex;
        EXPECT_EQ(&cParent, cNew.GetParent());
    }
}

TEST_F(DisplayObjectTest, SetParentWithListsMovesTheObject)
{
    m_cA1.SetParent(&m_cB, true);
    EXPECT_TRUE(m_cA.GetChildren().empty());
    EXPECT_EQ((Objects{&m_cA1}), m_cB.GetChildren());
    EXPECT_EQ(&m_cB, m_cA1.GetParent());
    // A move notifies three objects once each: the parent that loses the child, the parent that
    // gains it, and the child itself.
    EXPECT_EQ(1, m_cA.m_nHierarchyChanged);
    EXPECT_EQ(1, m_cB.m_nHierarchyChanged);
    EXPECT_EQ(1, m_cA1.m_nHierarchyChanged);

    // Adding with the parent set moves it the same way.
    m_cA.AddChild(&m_cA1, true);
    EXPECT_TRUE(m_cB.GetChildren().empty());
    EXPECT_EQ(&m_cA, m_cA1.GetParent());
}

TEST_F(DisplayObjectTest, SetParentWithoutListsChangesOnlyThePointer)
{
    // With false, a still lists a1 while a1 already names b as its parent. The object is notified
    // all the same.
    m_cA1.SetParent(&m_cB, false);
    EXPECT_EQ(&m_cB, m_cA1.GetParent());
    EXPECT_EQ((Objects{&m_cA1}), m_cA.GetChildren());
    EXPECT_TRUE(m_cB.GetChildren().empty());
    EXPECT_EQ(1, m_cA1.m_nHierarchyChanged);
    // Keeping the lists consistent is then the caller's part.
    m_cA1.SetParent(&m_cA, false);
}

TEST_F(DisplayObjectTest, RemoveChildByObjectOrPosition)
{
    // a1 is a grandchild of root and position 5 does not exist. Both calls are ignored, and no
    // notice is sent because nothing changed.
    m_cRoot.RemoveChild(&m_cA1, true);
    m_cRoot.RemoveChild(5u, true);
    EXPECT_EQ(2u, m_cRoot.NumChildren());
    EXPECT_EQ(0, m_cRoot.m_nHierarchyChanged);

    // With false the child leaves the list but keeps its parent pointer, so the caller has to
    // settle that side.
    m_cRoot.RemoveChild(&m_cA, false);
    EXPECT_EQ((Objects{&m_cB}), m_cRoot.GetChildren());
    EXPECT_EQ(&m_cRoot, m_cA.GetParent());
    EXPECT_EQ(1, m_cRoot.m_nHierarchyChanged);

    // b has moved up to position 0 now that a is gone. The unsigned suffix matters: a plain 0
    // would fit the pointer overload equally well and the call would be ambiguous.
    m_cRoot.RemoveChild(0u, true);
    EXPECT_TRUE(m_cRoot.GetChildren().empty());
    EXPECT_EQ(nullptr, m_cB.GetParent());
    EXPECT_EQ(1, m_cB.m_nHierarchyChanged);
}

TEST_F(DisplayObjectTest, RemoveFromHierarchyCutsBothWays)
{
    // The object is cut from its children as well as from its parent. a1 ends up without a parent
    // and is not handed on to root.
    m_cA.RemoveFromHierarchy();
    EXPECT_EQ((Objects{&m_cB}), m_cRoot.GetChildren());
    EXPECT_EQ(nullptr, m_cA.GetParent());
    EXPECT_TRUE(m_cA.GetChildren().empty());
    EXPECT_EQ(nullptr, m_cA1.GetParent());
}

TEST(OrlDisplayObject, DestructionDetachesWithoutDeleting)
{
    CTestObject cParent;
    // Held by pointer so that it can be destroyed in mid-test while its parent and child live on.
    auto pMiddle = std::make_unique<CTestObject>();
    CTestObject cChild;
    cParent.AddChild(pMiddle.get(), true);
    pMiddle->AddChild(&cChild, true);

    cChild.m_nHierarchyChanged = 0;
    pMiddle.reset();
    // Destruction clears both directions, leaving neither a list entry nor a parent pointer to the
    // dead object. The child is told once and is not passed up to cParent.
    EXPECT_TRUE(cParent.GetChildren().empty());
    EXPECT_EQ(nullptr, cChild.GetParent());
    EXPECT_EQ(1, cChild.m_nHierarchyChanged);
}

TEST(OrlDisplayObject, SkipDetachLeavesTheParentsListToTheCaller)
{
    CTestObject cParent;
    auto pChild = std::make_unique<CTestObject>();
    cParent.AddChild(pChild.get(), true);
    OrlDisplayObject* pRaw = pChild.get();

    // With the flag set, the destructor leaves the entry in the parent's list, so the list holds
    // the address of an object that no longer exists until the caller removes it.
    pChild->SetSkipDetach(true);
    pChild.reset();
    ASSERT_EQ(1u, cParent.NumChildren());
    EXPECT_EQ(pRaw, cParent.GetChild(0));
    // Removed by position and with false, since there is no child left whose parent pointer could
    // be updated. The entry has to go before cParent is destroyed, because destruction also
    // updates the links of listed children.
    cParent.RemoveChild(0u, false);
    EXPECT_TRUE(cParent.GetChildren().empty());
}

TEST_F(DisplayObjectTest, AncestorsGoInFrontRootFirst)
{
    // The list starts with an unrelated entry to show that ancestors are put ahead of what is
    // there, not in its place. a1 itself is not added.
    Objects vList{&m_cB};
    m_cA1.GetAncestors(vList);
    EXPECT_EQ((Objects{&m_cRoot, &m_cA, &m_cB}), vList);
}

TEST_F(DisplayObjectTest, DescendantsInPreOrder)
{
    struct SCase
    {
        bool bAHidden;
        bool bAHidesChildren;
        bool bVisibleOnly;
        Objects vExpected;
    };
    // Hiding a alone drops a but keeps a1. The subtree goes only when a is hidden, hides its
    // children and visible objects alone are asked for; the last row shows that the hook has no
    // effect while a is visible.
    const SCase asCases[] = {
        {false, false, true, {&m_cRoot, &m_cA, &m_cA1, &m_cB}},
        {true, false, false, {&m_cRoot, &m_cA, &m_cA1, &m_cB}},
        {true, false, true, {&m_cRoot, &m_cA1, &m_cB}},
        {true, true, true, {&m_cRoot, &m_cB}},
        {false, true, true, {&m_cRoot, &m_cA, &m_cA1, &m_cB}},
    };
    for (const SCase& sCase : asCases)
    {
        // Every pass uses the same object, so both settings are written each time and nothing
        // carries over from the case before.
        m_cA.Hide(sCase.bAHidden);
        m_cA.m_bChildrenHideWithMe = sCase.bAHidesChildren;
        Objects vList;
        m_cRoot.GetDescendants(vList, sCase.bVisibleOnly);
        EXPECT_EQ(sCase.vExpected, vList) << sCase.bAHidden << sCase.bAHidesChildren << sCase.bVisibleOnly;
    }
}

TEST_F(DisplayObjectTest, SelectionWalks)
{
    m_cA.RecursiveSelect(true);
    EXPECT_TRUE(m_cA1.IsSelected());
    EXPECT_FALSE(m_cRoot.IsSelected());
    EXPECT_TRUE(m_cA1.IsAncestorSelected());
    // a is selected itself, but the question concerns only the objects above it, and root is not
    // selected.
    EXPECT_FALSE(m_cA.IsAncestorSelected());

    m_cB.Select(true);
    Objects vSelected;
    m_cRoot.GetSelectedDescendants(vSelected);
    EXPECT_EQ((Objects{&m_cA, &m_cA1, &m_cB}), vSelected);
}

TEST_F(DisplayObjectTest, CompositeTransformIsTheProductFromTheRoot)
{
    m_cRoot.AddTransformProperties(true, true, false);
    m_cRoot.SetTranslation(OrlVec3(1, 0, 0));
    m_cRoot.SetRotation(OrlVec4(0, 0, 1, 90));
    m_cA.AddTransformProperties(true, false, false);
    m_cA.SetTranslation(OrlVec3(1, 0, 0));

    // Traced from a's origin: a's translation gives (1, 0, 0), root's 90 degree turn about z makes
    // that (0, 1, 0), and root's translation gives (1, 1, 0). The tolerance covers rounding in the
    // rotation.
    EXPECT_VEC3_NEAR(m_cA.ComputeCompositeTransform() * OrlVec3(0, 0, 0), OrlVec3(1, 1, 0), 1e-5f);
    // a1 has no transform of its own.
    EXPECT_MAT4_NEAR(m_cA1.ComputeCompositeTransform(), m_cA.ComputeCompositeTransform(), 0.0f);

    // The stored composite transform is what the display system set, identity until then.
    EXPECT_MAT4_NEAR(m_cA.GetParentTransform(), OrlMatrix4(true), 0.0f);
    m_cRoot.SetCompositeTransform(Translation(5, 0, 0));
    EXPECT_MAT4_NEAR(m_cA.GetParentTransform(), Translation(5, 0, 0), 0.0f);
    // Root has no parent to take a transform from, so it gets identity even though its own
    // composite transform is now set.
    EXPECT_MAT4_NEAR(m_cRoot.GetParentTransform(), OrlMatrix4(true), 0.0f);

    // An object that does not use transforms reports identity whatever composite transform it is
    // given.
    m_cB.m_bUsesTransforms = false;
    m_cB.SetCompositeTransform(Translation(5, 0, 0));
    EXPECT_MAT4_NEAR(m_cB.GetCompositeTransform(), OrlMatrix4(true), 0.0f);
}

TEST_F(DisplayObjectTest, TransformNoticesReachEveryDescendant)
{
    m_cRoot.AddTransformProperties(true, false, false);
    // Adding the properties may already have counted as a transform change, so the counters
    // restart just before the one call under test.
    for (CTestObject* pObject : {&m_cRoot, &m_cA, &m_cB, &m_cA1})
    {
        pObject->m_nTransformed = 0;
    }
    m_cRoot.SetTranslation(OrlVec3(1, 2, 3));
    EXPECT_EQ(1, m_cRoot.m_nTransformed);
    // The object that was moved gets only its own notice. Those below it get the from-parent one,
    // including a1 two levels down, and exactly once.
    EXPECT_EQ(0, m_cRoot.m_nTransformedFromParent);
    for (CTestObject* pObject : {&m_cA, &m_cB, &m_cA1})
    {
        EXPECT_EQ(1, pObject->m_nTransformedFromParent) << pObject->GetName();
    }
}

TEST_F(DisplayObjectTest, TransformedExtents)
{
    m_cRoot.AddTransformProperties(true, false, false);
    m_cRoot.SetTranslation(OrlVec3(10, 0, 0));
    m_cA.SetExtents(OrlBox3(OrlVec3(1, 1, 1), OrlVec3(2, 2, 2)));

    // Root's translation moves a's box to (11, 1, 1) - (12, 2, 2). Counting the local origin,
    // which lands on (10, 0, 0), pulls the minimum down to that point.
    const OrlBox3 cWithOrigin = m_cA.GetTransformedExtents(true);
    EXPECT_VEC3_NEAR(cWithOrigin.m_vecMin, OrlVec3(10, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(cWithOrigin.m_vecMax, OrlVec3(12, 2, 2), 0.0f);
    const OrlBox3 cWithout = m_cA.GetTransformedExtents(false);
    EXPECT_VEC3_NEAR(cWithout.m_vecMin, OrlVec3(11, 1, 1), 0.0f);

    // An unset box comes back unset.
    const OrlBox3 cUnset = m_cB.GetTransformedExtents(false);
    EXPECT_FALSE(cUnset.IsValid());
    // Root's translation of 10 must not be applied to an unset box, or its limits would no longer
    // match those of a new one.
    EXPECT_VEC3_NEAR(cUnset.m_vecMin, OrlBox3().m_vecMin, 0.0f);
}

TEST_F(DisplayObjectTest, ExtentsOfDescendants)
{
    m_cA.AddTransformProperties(true, false, false);
    m_cA.SetTranslation(OrlVec3(0, 5, 0));
    m_cRoot.SetExtents(OrlBox3(OrlVec3(1, 1, 1), OrlVec3(2, 2, 2)));
    m_cA1.SetExtents(OrlBox3(OrlVec3(-1, 0, 0), OrlVec3(1, 1, 1)));
    m_cB.SetExtents(OrlBox3(OrlVec3(0, 0, -7), OrlVec3(0, 0, -6)));

    struct SCase
    {
        bool bOverride;
        bool bHideB;
        OrlVec3 vecMin;
        OrlVec3 vecMax;
    };
    // Children count their local origin: a (no box) adds (0, 5, 0), b reaches z = 0.
    const SCase asCases[] = {
        {false, false, OrlVec3(-1, 0, -7), OrlVec3(2, 6, 2)},
        {false, true, OrlVec3(-1, 1, 0), OrlVec3(2, 6, 2)},
        {true, false, OrlVec3(1, 1, 1), OrlVec3(2, 2, 2)},
    };
    for (const SCase& sCase : asCases)
    {
        m_cRoot.m_bOverridesTraversal = sCase.bOverride;
        m_cB.Hide(sCase.bHideB);
        // A new box for each case keeps the extents of the previous one out of the result.
        OrlBox3 cBox;
        m_cRoot.GetExtentsOfDescendants(cBox, OrlMatrix4(true), false);
        EXPECT_VEC3_NEAR(cBox.m_vecMin, sCase.vecMin, 0.0f);
        EXPECT_VEC3_NEAR(cBox.m_vecMax, sCase.vecMax, 0.0f);
    }
}

TEST(OrlDisplayObject, CheckComputeIsPropagatedSeesABrokenChain)
{
    CTestObject cObject;
    EXPECT_TRUE(cObject.CheckComputeIsPropagated());
    // The same object is asked again, so the answer cannot be one remembered from the first call.
    cObject.m_bCalculateChains = false;
    EXPECT_FALSE(cObject.CheckComputeIsPropagated());
}

TEST(OrlDisplayObject, IconColourCategoryAndHookDefaults)
{
    CTestObject cObject;
    EXPECT_VEC4_NEAR(cObject.GetIconColor(), OrlVec4(0.5f, 0.75f, 1, 1), 0.0f);
    cObject.IsolateHide(true);
    // Isolate-hiding changes the icon to a paler colour; alpha stays at 1.
    EXPECT_VEC4_NEAR(cObject.GetIconColor(), OrlVec4(0.75f, 0.87f, 1, 1), 0.0f);
    EXPECT_EQ(4, cObject.GetCategory());
    EXPECT_FALSE(cObject.CanDraw3D());
    EXPECT_FALSE(cObject.IsTreeNode());
    EXPECT_TRUE(cObject.AllowHighPerformancePicking());
    EXPECT_VEC2_NEAR(cObject.GetRequested2DSize(), OrlVec2(1, 1), 0.0f);
    // With no parent there is no collapsed ancestor to find, and the object answers with itself.
    EXPECT_EQ(&cObject, cObject.GetHighestCollapsedAncestor());
}

TEST_F(DisplayObjectTest, CopiesAreNotLinkedIntoTheGraph)
{
    m_cA.SetCompositeTransform(Translation(1, 2, 3));
    // The copy takes the composite transform but no links. A copied parent pointer would have no
    // entry in root's list, and copied children would be listed by two parents.
    CTestObject cCopy(m_cA);
    EXPECT_EQ(nullptr, cCopy.GetParent());
    EXPECT_TRUE(cCopy.GetChildren().empty());
    EXPECT_MAT4_NEAR(cCopy.GetCompositeTransform(), Translation(1, 2, 3), 0.0f);

    // Assigning leaves the target's links alone and takes the composite transform.
    m_cB = m_cA;
    EXPECT_EQ(&m_cRoot, m_cB.GetParent());
    EXPECT_TRUE(m_cB.GetChildren().empty());
    EXPECT_MAT4_NEAR(m_cB.GetCompositeTransform(), Translation(1, 2, 3), 0.0f);
    // The source keeps its child, and a1 still names a as its parent, so assigning does not steal
    // links either.
    EXPECT_EQ((Objects{&m_cA1}), m_cA.GetChildren());
    EXPECT_EQ(&m_cA, m_cA1.GetParent());
    EXPECT_EQ((Objects{&m_cA, &m_cB}), m_cRoot.GetChildren());
}

TEST(OrlDisplayObject, RenderStatePropertiesAreMadeInNameOrderAndDeletedAgain)
{
    class CContainer : public OrlPropertyContainer
    {
    public:
        ORL_GUID GetClassID() const override { return ORL_GUID{}; }
        std::string GetType() const override { return "Render-state container"; }
    } cContainer;
    OrlDisplayObject::SRenderStateData sStates;
    sStates.CreateProperties(&cContainer);

    std::vector<OrlProperty*> vProperties;
    cContainer.GetProperties(vProperties, false);
    std::vector<std::string> vNames;
    for (OrlProperty* pProperty : vProperties)
    {
        vNames.push_back(pProperty->GetName());
    }
    EXPECT_EQ((std::vector<std::string>{"Render States:Blending", "Render States:Culling",
                                        "Render States:Fog", "Render States:Lighting",
                                        "Render States:Polygon mode", "Render States:Texturing"}),
              vNames);
    // The struct must hold the very properties that the container lists, each under its own name,
    // and not separate copies.
    EXPECT_EQ(vProperties[0], sStates.m_pBlending);
    EXPECT_EQ(vProperties[1], sStates.m_pCulling);
    EXPECT_EQ(vProperties[2], sStates.m_pFog);
    EXPECT_EQ(vProperties[3], sStates.m_pLighting);
    EXPECT_EQ(vProperties[4], sStates.m_pPolygonMode);
    EXPECT_EQ(vProperties[5], sStates.m_pTexturing);

    // Each is a saved Integer reading "No change", with the names of its values at their positions.
    const struct
    {
        OrlProperty* pProperty;
        std::vector<std::string> vNames;
    } aEnumerations[] = {
        {sStates.m_pLighting, {"No change", "Enable", "Disable"}},
        {sStates.m_pCulling, {"No change", "None", "Back", "Front"}},
        {sStates.m_pPolygonMode, {"No change", "Point", "Line", "Fill"}},
        {sStates.m_pFog, {"No change", "Enable", "Disable"}},
    };
    for (const auto& sCase : aEnumerations)
    {
        std::vector<std::string> vEnumNames;
        std::vector<int> vValues;
        ASSERT_TRUE(sCase.pProperty->GetEnumerationNames(vEnumNames, vValues));
        EXPECT_EQ(sCase.vNames, vEnumNames) << sCase.pProperty->GetName();
        std::vector<int> vPositions;
        // Builds the expected values 0, 1, 2 and so on. For Culling that is 0 to 3, so a stored 2
        // reads "Back".
        for (size_t i = 0; i < sCase.vNames.size(); ++i)
        {
            vPositions.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(vPositions, vValues);
        EXPECT_EQ(ORL_INTEGER, sCase.pProperty->GetDataType());
        EXPECT_TRUE(sCase.pProperty->IsSaved());
        EXPECT_EQ(0, sCase.pProperty->GetAsInt());
        EXPECT_EQ("No change", sCase.pProperty->GetEnumerationString());
    }
    EXPECT_EQ(0u, sStates.m_uiSavedLighting);
    EXPECT_EQ(0u, sStates.m_uiSavedFog);

    sStates.DestroyProperties(&cContainer);
    EXPECT_EQ(0u, cContainer.GetNumProperties());
    // The pointers are copied into this list after the call, so they show what DestroyProperties
    // left behind: null, not the address of a deleted property.
    for (OrlProperty* pProperty : {sStates.m_pLighting, sStates.m_pTexturing, sStates.m_pCulling,
                                   sStates.m_pPolygonMode, sStates.m_pBlending, sStates.m_pFog})
    {
        EXPECT_EQ(nullptr, pProperty);
    }
}
