/*
 * Keeps a scene graph that is recorded twice, as the child's parent pointer and as the parent's
 * child list, and derives world transforms and extents by walking it. AddChild and InsertChild
 * meet in LinkChild, which lists the child and then calls its SetParent; SetParent calls back into
 * the list functions, and the tests for an unchanged parent and an already listed child end that
 * mutual recursion. HierarchyChanged is called along the way, so an override can run in the middle
 * of a larger relinking. ComputeCompositeTransform reads the local transforms afresh, while
 * GetCompositeTransform answers from the stored matrix.
 */
#include "framework/OrlDisplayObject.h"

#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{
const OrlVec4 c_vecDisplayObjectIconColor(0.5f, 0.75f, 1.0f, 1.0f);
const OrlVec4 c_vecHiddenDisplayObjectIconColor(0.75f, 0.87f, 1.0f, 1.0f);

// Works per axis in the box's own space: a range of 2 to 5 becomes 0 to 5, -3 to -1 becomes -3 to
// 0, and a range that spans zero stays.
void GrowToContainOrigin(OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        cBox.m_vecMin[i] = std::min(cBox.m_vecMin[i], 0.0f);
        cBox.m_vecMax[i] = std::max(cBox.m_vecMax[i], 0.0f);
    }
}

void Merge(OrlBox3& cInto, const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        cInto.m_vecMin[i] = std::min(cInto.m_vecMin[i], cBox.m_vecMin[i]);
        cInto.m_vecMax[i] = std::max(cInto.m_vecMax[i], cBox.m_vecMax[i]);
    }
}

OrlMatrix4 LocalTransformOf(const OrlDisplayObject* pObject)
{
    OrlMatrix4 matLocal(true);
    // Reading the transform may rebuild its cache; that does not change the object's value.
    const_cast<OrlDisplayObject*>(pObject)->GetTransform(matLocal);
    return matLocal;
}
} // namespace

OrlDisplayObject::OrlDisplayObject() = default;

// The node base is built by its default constructor, and the members have their initial values
// before the assignment runs, so the assignment finds no stored matrix, no parent and no children.
OrlDisplayObject::OrlDisplayObject(const OrlDisplayObject& cSource) : OrlNode()
{
    *this = cSource;
}

OrlDisplayObject& OrlDisplayObject::operator=(const OrlDisplayObject& cSource)
{
    if (this == &cSource)
    {
        return *this;
    }
    m_bCalculateCheck.store(cSource.m_bCalculateCheck.load());
    m_bSkipDetach = cSource.m_bSkipDetach;
    if (cSource.m_pCompositeTransform)
    {
        // Goes through the setter, so a target that has no matrix yet and does not use transforms
        // stays without one.
        SetCompositeTransform(*cSource.m_pCompositeTransform);
    }
    else
    {
        m_pCompositeTransform.reset();
    }
    return *this;
}

OrlDisplayObject::~OrlDisplayObject()
{
    m_pCompositeTransform.reset();
    // The picked object is a program-wide raw pointer, which would dangle if it still named this
    // object after destruction.
    if (m_pPickedObject == this)
    {
        ResetPickObject();
    }
    if (m_pParent && !m_bSkipDetach)
    {
        // The parent pointer is not cleared through SetParent here; only the list entry goes, and
        // the parent's HierarchyChanged runs while this object is being destroyed.
        m_pParent->RemoveChild(this, false);
    }
    // The list is emptied before any child is told, so a child's HierarchyChanged sees no children
    // here and cannot disturb the loop, which walks the local vector.
    const std::vector<OrlDisplayObject*> vChildren = std::move(m_vChildren);
    m_vChildren.clear();
    for (OrlDisplayObject* pChild : vChildren)
    {
        // A child listed here but parented elsewhere keeps its parent.
        if (pChild->m_pParent == this)
        {
            pChild->SetParent(nullptr, false);
        }
    }
    m_pParent = nullptr;
}

const OrlVec4& OrlDisplayObject::GetIconColor() const
{
    return IsHidden() ? c_vecHiddenDisplayObjectIconColor : c_vecDisplayObjectIconColor;
}

void OrlDisplayObject::Calculate()
{
    OrlNode::Calculate();
    // Clearing the mark is the evidence that CheckComputeIsPropagated looks for, so an override of
    // Calculate has to call this one.
    m_bCalculateCheck.store(false);
}

void OrlDisplayObject::ObjectTransformed(bool)
{
    // Indexed, so that a child reacting to the notice cannot invalidate the walk.
    for (size_t i = 0; i < m_vChildren.size(); ++i)
    {
        m_vChildren[i]->ObjectTransformed(true);
    }
}

bool OrlDisplayObject::CanDraw3D() const
{
    return false;
}

void OrlDisplayObject::PostDraw3D() {}

bool OrlDisplayObject::IsOverridingScenegraphTraversal() const
{
    return false;
}

bool OrlDisplayObject::TraversalOverride(unsigned int, std::vector<OrlDisplayObject*>&)
{
    return false;
}

void OrlDisplayObject::DrawOverlay(const OrlCameraDescription*) {}

bool OrlDisplayObject::AllowHighPerformancePicking()
{
    return true;
}

void OrlDisplayObject::StartManipulating() {}

bool OrlDisplayObject::CanDraw2D() const
{
    return false;
}

OrlVec2 OrlDisplayObject::GetRequested2DSize()
{
    return OrlVec2(1.0f, 1.0f);
}

bool OrlDisplayObject::Keep2DAspectRatio()
{
    return false;
}

bool OrlDisplayObject::Needs2DSizeReset()
{
    return false;
}

void OrlDisplayObject::MouseButtonPress2D(const OrlMouseState&) {}

void OrlDisplayObject::MouseButtonRelease2D(const OrlMouseState&) {}

bool OrlDisplayObject::MouseMoved2D(const OrlMouseState&, const OrlVec2&)
{
    return false;
}

void OrlDisplayObject::SetParent(OrlDisplayObject* pParent, bool bUpdateLists)
{
    if (pParent == m_pParent || pParent == this)
    {
        return;
    }
    // A null parent passes this test, because there is no ancestor to walk, so pParent can be
    // dereferenced in the warning.
    if (!IsLegalScenegraphLink(this, pParent))
    {
        PrintWarning("Linking %s to %s would create an invalid scene graph (no link created)\n",
                     GetName().c_str(), pParent->GetName().c_str());
        return;
    }
    if (!bUpdateLists)
    {
        m_pParent = pParent;
    }
    else
    {
        // The new parent may still be listed here when it was added without its parent being set.
        const auto itListed = std::find(m_vChildren.begin(), m_vChildren.end(), pParent);
        // LinkChild refuses null children, so a null pParent is not found here and the branch runs
        // with a real object.
        if (itListed != m_vChildren.end())
        {
            m_vChildren.erase(itListed);
            pParent->SetParent(nullptr, false);
        }
        // The pointer is cleared before the old parent drops its entry, so the old parent's
        // HierarchyChanged already sees this object without a parent.
        OrlDisplayObject* pOldParent = m_pParent;
        m_pParent = nullptr;
        if (pOldParent)
        {
            pOldParent->RemoveChild(this, false);
        }
        // Must be set before AddChild: LinkChild calls SetParent on this object again, and that
        // call returns at once because the parent is already the requested one. When the change
        // began in AddChild, the object is already listed and the call below adds no second entry.
        m_pParent = pParent;
        if (pParent)
        {
            pParent->AddChild(this, true);
        }
    }
    HierarchyChanged();
}

bool OrlDisplayObject::AddToFront()
{
    return false;
}

void OrlDisplayObject::HierarchyChanged() {}

bool OrlDisplayObject::IsHelper() const
{
    return false;
}

bool OrlDisplayObject::IsFakingParent() const
{
    return false;
}

// The result is as current as the last SetCompositeTransform; moving the object or an ancestor
// does not show here until the matrix is stored again.
OrlMatrix4 OrlDisplayObject::GetCompositeTransform() const
{
    return m_pCompositeTransform ? *m_pCompositeTransform : OrlMatrix4(true);
}

OrlMatrix4 OrlDisplayObject::GetParentTransform() const
{
    // Asks the parent through the virtual getter, so a parent that overrides GetCompositeTransform
    // decides what its children get.
    return m_pParent ? m_pParent->GetCompositeTransform() : OrlMatrix4(true);
}

void OrlDisplayObject::BoxSubSelect(const OrlBox3&, bool) {}

int OrlDisplayObject::GetCategory() const
{
    return 4;
}

void OrlDisplayObject::KeyPressed(const OrlKeyState&) {}

void OrlDisplayObject::KeyReleased(const OrlKeyState&) {}

bool OrlDisplayObject::IsTreeNode() const
{
    return false;
}

void OrlDisplayObject::ReactToClickMove(const OrlVec3&, const OrlVec3&, bool, OrlDisplayObject*, OrlLine&) {}

void OrlDisplayObject::AddChild(OrlDisplayObject* pChild, bool bSetParent)
{
    LinkChild(pChild, true, 0, bSetParent);
}

void OrlDisplayObject::InsertChild(OrlDisplayObject* pChild, unsigned int nIndex, bool bSetParent)
{
    LinkChild(pChild, false, nIndex, bSetParent);
}

void OrlDisplayObject::LinkChild(OrlDisplayObject* pChild, bool bAskFront, size_t nIndex, bool bSetParent)
{
    if (!pChild || pChild == this)
    {
        return;
    }
    if (!IsLegalScenegraphLink(pChild, this))
    {
        PrintWarning("Adding %s to %s would create an invalid scene graph (no link created)\n",
                     pChild->GetName().c_str(), GetName().c_str());
        return;
    }
    // A child that is already listed is neither moved nor given a new parent, even with
    // bSetParent, but HierarchyChanged still runs below.
    if (std::find(m_vChildren.begin(), m_vChildren.end(), pChild) == m_vChildren.end())
    {
        if (bAskFront)
        {
            // Without a published application object, nothing counts as loading and AddToFront is
            // honoured.
            const bool bLoading = OrlSysApp::m_pOrlSysApp && OrlSysApp::m_pOrlSysApp->IsLoading();
            nIndex = pChild->AddToFront() && !bLoading ? 0 : m_vChildren.size();
        }
        // Keeps the insert position within the list: with three children, index 7 becomes 3, which
        // appends.
        nIndex = std::min(nIndex, m_vChildren.size());
        m_vChildren.insert(m_vChildren.begin() + static_cast<std::ptrdiff_t>(nIndex), pChild);
        if (bSetParent)
        {
            // Comes after the insertion, so that the AddChild call made inside SetParent finds the
            // child listed and stops there.
            pChild->SetParent(this, true);
        }
    }
    HierarchyChanged();
}

void OrlDisplayObject::RemoveChild(OrlDisplayObject* pChild, bool bClearParent)
{
    const auto itChild = std::find(m_vChildren.begin(), m_vChildren.end(), pChild);
    if (itChild != m_vChildren.end())
    {
        RemoveChild(static_cast<unsigned int>(itChild - m_vChildren.begin()), bClearParent);
    }
}

void OrlDisplayObject::RemoveChild(unsigned int nIndex, bool bClearParent)
{
    if (nIndex >= m_vChildren.size())
    {
        return;
    }
    OrlDisplayObject* pChild = m_vChildren[nIndex];
    if (bClearParent)
    {
        // Only the pointer is cleared; asking SetParent to update the lists would call back into
        // RemoveChild for the same entry.
        pChild->SetParent(nullptr, false);
    }
    // Found again: the child's reaction to losing its parent may have changed the list.
    const auto itChild = std::find(m_vChildren.begin(), m_vChildren.end(), pChild);
    if (itChild != m_vChildren.end())
    {
        m_vChildren.erase(itChild);
    }
    HierarchyChanged();
}

void OrlDisplayObject::RemoveFromHierarchy()
{
    if (m_pParent)
    {
        m_pParent->RemoveChild(this, true);
    }
    // A copy is walked because each SetParent call below removes its child from m_vChildren.
    const std::vector<OrlDisplayObject*> vChildren = m_vChildren;
    for (OrlDisplayObject* pChild : vChildren)
    {
        pChild->SetParent(nullptr, true);
    }
    // Drops entries that were listed without a parent pointer; for those SetParent returns early
    // and leaves the list alone.
    m_vChildren.clear();
}

// Climbs from pParent, itself included, and fails on meeting pChild. With R over S over T, putting
// R under T visits T, S and then R, so the link is refused. SetParent and LinkChild both ask this
// before changing anything, which keeps the parent chains finite for the upward walks in this
// class.
bool OrlDisplayObject::IsLegalScenegraphLink(const OrlDisplayObject* pChild,
                                             const OrlDisplayObject* pParent) const
{
    for (const OrlDisplayObject* pAncestor = pParent; pAncestor; pAncestor = pAncestor->m_pParent)
    {
        if (pAncestor == pChild)
        {
            return false;
        }
    }
    return true;
}

OrlDisplayObject* OrlDisplayObject::GetChild(unsigned int nIndex) const
{
    return nIndex < m_vChildren.size() ? m_vChildren[nIndex] : nullptr;
}

OrlDisplayObject* OrlDisplayObject::GetRoot() const
{
    const OrlDisplayObject* pRoot = this;
    while (pRoot->m_pParent)
    {
        pRoot = pRoot->m_pParent;
    }
    return const_cast<OrlDisplayObject*>(pRoot);
}

bool OrlDisplayObject::IsChildOf(const OrlDisplayObject* pParent) const
{
    return pParent && m_pParent == pParent;
}

void OrlDisplayObject::GetAncestors(std::vector<OrlDisplayObject*>& vAncestors) const
{
    std::vector<OrlDisplayObject*> vChain;
    for (OrlDisplayObject* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent)
    {
        vChain.push_back(pAncestor);
    }
    // The chain was gathered nearest first, so the reverse iterators put the root in front: parent
    // S under root R is inserted as R, S.
    vAncestors.insert(vAncestors.begin(), vChain.rbegin(), vChain.rend());
}

void OrlDisplayObject::GetDescendants(std::vector<OrlDisplayObject*>& vDescendants, bool bVisibleOnly) const
{
    auto fnAppend = [&vDescendants](OrlDisplayObject* pObject) { vDescendants.push_back(pObject); };
    ForEachDescendant(fnAppend, bVisibleOnly);
}

// Neither hidden state nor an unselected parent stops the descent, so a selected object below an
// unselected one is still found.
void OrlDisplayObject::GetSelectedDescendants(std::vector<OrlDisplayObject*>& vSelected) const
{
    if (IsSelected())
    {
        vSelected.push_back(const_cast<OrlDisplayObject*>(this));
    }
    for (const OrlDisplayObject* pChild : m_vChildren)
    {
        pChild->GetSelectedDescendants(vSelected);
    }
}

void OrlDisplayObject::RecursiveSelect(bool bSelect)
{
    Select(bSelect);
    // The size is read again on each pass, so a reaction to Select that changes the children does
    // not leave a dangling iterator.
    for (size_t i = 0; i < m_vChildren.size(); ++i)
    {
        m_vChildren[i]->RecursiveSelect(bSelect);
    }
}

bool OrlDisplayObject::IsAncestorSelected() const
{
    // Starts at the parent; the object's own selection does not count.
    for (const OrlDisplayObject* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent)
    {
        if (pAncestor->IsSelected())
        {
            return true;
        }
    }
    return false;
}

OrlMatrix4 OrlDisplayObject::ComputeCompositeTransform() const
{
    std::vector<OrlDisplayObject*> vChain;
    GetAncestors(vChain);
    OrlMatrix4 matComposite(true);
    // For root R, parent S and this object T the product is R * S * T. Stored composite matrices
    // are not consulted, so an outdated one on an ancestor has no effect.
    for (const OrlDisplayObject* pAncestor : vChain)
    {
        matComposite = matComposite * LocalTransformOf(pAncestor);
    }
    return matComposite * LocalTransformOf(this);
}

void OrlDisplayObject::SetCompositeTransform(const OrlMatrix4& matComposite)
{
    // UsesTransforms is asked only while no matrix is stored; once there is one, it is overwritten
    // without asking.
    if (!m_pCompositeTransform)
    {
        if (!UsesTransforms())
        {
            return;
        }
        m_pCompositeTransform = std::make_unique<OrlMatrix4>(matComposite);
        return;
    }
    *m_pCompositeTransform = matComposite;
}

OrlBox3 OrlDisplayObject::GetTransformedExtents(bool bIncludeOrigin) const
{
    // The origin is added before the transform, so it is the object's local origin that ends up
    // inside the world box, not the world's.
    OrlBox3 cBox = GetExtents();
    if (bIncludeOrigin)
    {
        GrowToContainOrigin(cBox);
    }
    if (cBox.IsValid())
    {
        cBox.TransformMaintainingExtents(ComputeCompositeTransform());
    }
    return cBox;
}

// The box is only ever widened, so what cBox holds on entry takes part in the result.
void OrlDisplayObject::GetExtentsOfDescendants(OrlBox3& cBox, OrlMatrix4 matParent, bool bIncludeOrigin) const
{
    // Computed even for a hidden object, because its children are still visited and need it as
    // their parent matrix.
    const OrlMatrix4 matWorld = matParent * LocalTransformOf(this);
    if (!IsHidden() && ContributesToSceneExtents())
    {
        OrlBox3 cOwn = GetExtents();
        if (bIncludeOrigin)
        {
            GrowToContainOrigin(cOwn);
        }
        if (cOwn.IsValid())
        {
            cOwn.TransformMaintainingExtents(matWorld);
            Merge(cBox, cOwn);
        }
    }
    // Tested after the object's own extents are merged, so an overriding object still counts
    // itself and only its children are skipped.
    if (IsOverridingScenegraphTraversal())
    {
        return;
    }
    for (const OrlDisplayObject* pChild : m_vChildren)
    {
        pChild->GetExtentsOfDescendants(cBox, matWorld, true);
    }
}

bool OrlDisplayObject::CheckComputeIsPropagated()
{
    // The mark must be set before the calculation; if an override does not pass the call on to
    // this class, it stays set and the answer is false.
    m_bCalculateCheck.store(true);
    InvokeCalculate();
    return !m_bCalculateCheck.load();
}

// These collapse and layout functions are not virtual, so a call through an OrlDisplayObject
// pointer runs these bodies whatever the derived type.
void OrlDisplayObject::Collapse() {}

void OrlDisplayObject::Expand() {}

void OrlDisplayObject::AncestorHasCollapsed(const OrlVec2&) {}

void OrlDisplayObject::AncestorHasExpanded(const OrlVec2&) {}

void OrlDisplayObject::SetCleanedPositions(const OrlVec2&, ECleanDirection) {}

OrlVec2 OrlDisplayObject::ComputeCleanDimensions(const OrlVec2&, ECleanDirection)
{
    return OrlVec2(0.0f, 0.0f);
}

OrlVec2 OrlDisplayObject::GetCleanDimensions() const
{
    return OrlVec2(0.0f, 0.0f);
}

bool OrlDisplayObject::IsCollapsed() const
{
    return false;
}

bool OrlDisplayObject::IsAncestorCollapsed() const
{
    return false;
}

bool OrlDisplayObject::IsAncestorLocked() const
{
    return false;
}

OrlDisplayObject* OrlDisplayObject::GetHighestCollapsedAncestor()
{
    std::vector<OrlDisplayObject*> vAncestors;
    GetAncestors(vAncestors);
    // IsCollapsed is not virtual and answers false in this class, so the walk finds no match and
    // the object itself is returned.
    for (OrlDisplayObject* pAncestor : vAncestors)
    {
        if (pAncestor->IsCollapsed())
        {
            return pAncestor;
        }
    }
    return this;
}

// Not virtual either: a derived class that declares a function of the same name is not reached
// through a base pointer.
void OrlDisplayObject::AddRenderStateProperties() {}

void OrlDisplayObject::ApplyRenderStateProperties() {}

void OrlDisplayObject::ResetRenderStateProperties() {}

void OrlDisplayObject::AddDriveProperties(bool, bool) {}

void OrlDisplayObject::SetDriveUpdate(bool) {}
