/*
 * Keeps the handles through which a node, its generator or a free-hand tool is edited, and decides
 * which are active, valid and in what colour. A change of edit mode renews the selection and calls
 * Refresh, which gathers handles for that mode from the selected nodes or from the tree model's
 * helper node. Tool handles are members and last as long as the object, while node handles live in
 * a vector that is rebuilt often. The active handle is therefore held as a pointer for a tool but
 * as an index for a node handle, and code that changes the vector must keep that index in step.
 * The constructor reads two preferences and the destructor writes them back.
 */
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CPaintTextures.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/HeldKeys.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CRayCast.h"

#include "framework/OrlSysApp.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>

// The constructor and the destructor share these keys; changing one loses the choice stored under
// the old name.
const char* const CNodeManipulator::c_pszStateKey = "preferences/ad_gizmo";
const char* const CNodeManipulator::c_pszBendGizmoKey = "preferences/bend_gizmo";
// Static, so one value serves every manipulator: constructing another one can replace it with the
// stored setting.
bool CNodeManipulator::m_bShowBendGizmo = false;

namespace
{
// The panel offers identifiers 1 to 10; a free one is looked for among 1 to 9.
constexpr int c_nMaxStoredClickPlaceID = 10;
constexpr int c_nMaxFreeClickPlaceID = 9;

void DeselectAll()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->SelectAll(false, false);
}

void RedrawPropertyBars()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(true, false);
        pApp->RedrawActiveDisplaySystem();
    }
}

// A stored Boolean: true or false as text or as a number; anything else is no Boolean.
bool ReadBoolean(const QVariant& vValue, bool& bOut)
{
    // Trimming and lowering the case lets " TRUE " count as true. For text such as "yes" or "2"
    // the function returns false and leaves bOut as it was.
    const QString strValue = vValue.toString().trimmed().toLower();
    if (strValue == QLatin1String("true") || strValue == QLatin1String("1"))
        bOut = true;
    else if (strValue == QLatin1String("false") || strValue == QLatin1String("0"))
        bOut = false;
    else
        return false;
    return true;
}
} // namespace

// The table ties each tool handle to its bit and caption. GetToolHandle finds a handle by that bit
// and HandleValid chooses its rule by it, so a new tool needs an entry here as well as in the two
// lists of tool handles below.
CNodeManipulator::CNodeManipulator()
{
    const struct
    {
        SHandle* m_pHandle;
        int m_nToolBit;
        const char* m_pszName;
    } asTools[] = {{&m_hBendPivot, BIT_BEND_PIVOT, "Drag to bend, Space+Drag to stretch"},
                   {&m_hBendRingX, BIT_BEND_RING_X, "Bend around X (Q toggles coord space)"},
                   {&m_hBendRingY, BIT_BEND_RING_Y, "Bend around Y (Q toggles coord space)"},
                   {&m_hBendRingZ, BIT_BEND_RING_Z, "Bend around Z (Q toggles coord space)"},
                   {&m_hSlideBrush, BIT_SLIDE_BRUSH, "Slide brush"},
                   {&m_hBrushSize, BIT_BRUSH_SIZE, "Drag = brush size, Space+Drag = curvature"},
                   {&m_hTwist, BIT_TWIST, "Drag to twist"},
                   {&m_hMovePivot, BIT_MOVE_PIVOT, "Drag to move/rotate"},
                   {&m_hPaintSize, BIT_PAINT_SIZE, "Drag to change size"},
                   {&m_hPaintFalloff, BIT_PAINT_FALLOFF, "Drag to change falloff"},
                   {&m_hPaintStrength, BIT_PAINT_STRENGTH, "Drag to change strength"}};
    for (const auto& sTool : asTools)
    {
        sTool.m_pHandle->m_eShape = SHAPE_FLAT_RING;
        sTool.m_pHandle->m_nToolBit = sTool.m_nToolBit;
        sTool.m_pHandle->m_strName = sTool.m_pszName;
    }
    m_hTwist.m_nSegments = 24;
    m_hMovePivot.m_fDragScale = 2.5f;
    m_hPaintSize.m_bTwoAxes = true;
    m_hPaintFalloff.m_bTwoAxes = true;
    // The brush handles count only while the brush has a valid spot.
    EnablePaintHandles(false);
    m_cDragPlane.Set(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f));

    // A stored state that is no integer leaves the default; any integer is kept (and cycles to 0).
    const QSettings cSettings;
    const QString strState = QString::fromLatin1(c_pszStateKey);
    if (cSettings.contains(strState))
    {
        bool bInteger = false;
        const int nState = cSettings.value(strState).toString().trimmed().toInt(&bInteger);
        if (bInteger)
            m_eState = static_cast<EState>(nState);
    }
    const QString strBend = QString::fromLatin1(c_pszBendGizmoKey);
    bool bShow = false;
    // The flag is replaced only when the stored text reads as a Boolean; otherwise it keeps its
    // current value.
    if (cSettings.contains(strBend) && ReadBoolean(cSettings.value(strBend), bShow))
        m_bShowBendGizmo = bShow;
}

CNodeManipulator::~CNodeManipulator()
{
    QSettings cSettings;
    cSettings.setValue(QString::fromLatin1(c_pszStateKey), static_cast<int>(m_eState));
    cSettings.setValue(QString::fromLatin1(c_pszBendGizmoKey), m_bShowBendGizmo);
}

bool CNodeManipulator::Advance(float /*fTime*/)
{
    return false;
}

// Drops the handles, the active handle and the drag, but leaves the edit mode and the free-hand
// tool as they are. Each call is counted.
void CNodeManipulator::Clear()
{
    ForgetHandles();
    m_bRegatherHandles = false;
    ++m_nClears;
}

// The active handle is reset together with the list, so that no index survives into a list that is
// empty or filled anew.
void CNodeManipulator::ForgetHandles()
{
    m_bManipulating = false;
    SetActiveHandle(nullptr);
    m_vHandles.clear();
}

CNode* CNodeManipulator::GetHelperNode() const
{
    return m_pTreeModel != nullptr ? m_pTreeModel->GetHelperNode() : nullptr;
}

// A tool handle takes precedence over the index, and the index is checked against the list, so a
// stale one gives null. A pointer to a node handle holds only until m_vHandles changes.
const CNodeManipulator::SHandle* CNodeManipulator::GetActiveHandle() const
{
    if (m_pActiveTool != nullptr)
        return m_pActiveTool;
    if (m_nActiveIndex >= 0 && static_cast<std::size_t>(m_nActiveIndex) < m_vHandles.size())
        return &m_vHandles[static_cast<std::size_t>(m_nActiveIndex)];
    return nullptr;
}

CNodeManipulator::SHandle* CNodeManipulator::ActiveHandle()
{
    // Reuses the lookup above; casting const away is permitted because this method is called on a
    // non-const object.
    return const_cast<SHandle*>(static_cast<const CNodeManipulator*>(this)->GetActiveHandle());
}

// A node handle is remembered by its place, since a pointer would dangle once the vector is
// rebuilt: the third handle gives index 2. A pointer that is neither a tool member nor inside the
// vector, such as one to a copy, leaves nothing active.
void CNodeManipulator::SetActiveHandle(SHandle* pHandle)
{
    m_pActiveTool = nullptr;
    m_nActiveIndex = -1;
    if (pHandle == nullptr)
        return;
    if (IsToolHandle(pHandle))
        m_pActiveTool = pHandle;
    else if (!m_vHandles.empty() && pHandle >= m_vHandles.data() &&
             pHandle < m_vHandles.data() + m_vHandles.size())
        m_nActiveIndex = static_cast<int>(pHandle - m_vHandles.data());
}

bool CNodeManipulator::IsToolHandle(const SHandle* pHandle) const
{
    const SHandle* apTools[] = {&m_hBendPivot,  &m_hBendRingX,    &m_hBendRingY,    &m_hBendRingZ,
                                &m_hSlideBrush, &m_hBrushSize,    &m_hTwist,        &m_hMovePivot,
                                &m_hPaintSize,  &m_hPaintFalloff, &m_hPaintStrength};
    // Compares addresses, not contents, so a copy of a tool handle does not count as one.
    return std::find(std::begin(apTools), std::end(apTools), pHandle) != std::end(apTools);
}

CNodeManipulator::SHandle* CNodeManipulator::GetToolHandle(int nToolBit)
{
    SHandle* apTools[] = {&m_hBendPivot,  &m_hBendRingX,    &m_hBendRingY,    &m_hBendRingZ,
                          &m_hSlideBrush, &m_hBrushSize,    &m_hTwist,        &m_hMovePivot,
                          &m_hPaintSize,  &m_hPaintFalloff, &m_hPaintStrength};
    for (SHandle* pTool : apTools)
    {
        // The bit must be equal, not merely overlap. The result points to a member and stays valid
        // while the manipulator exists.
        if (pTool->m_nToolBit == nToolBit)
            return pTool;
    }
    return nullptr;
}

void CNodeManipulator::ReselectHelper()
{
    if (CNode* pHelper = GetHelperNode())
    {
        // m_pTreeModel cannot be null here, since GetHelperNode returns a node only through it.
        m_pTreeModel->SetHelperNode(pHelper);
        pHelper->Select(true);
    }
}

// Only a real change of mode touches the selection and the handles, but the property bars are
// redrawn in either case. With bKeepHelper set, the helper node is not selected again after
// everything is deselected.
void CNodeManipulator::ForceNodeEditing(bool bKeepHelper)
{
    if (m_eEditMode != EDIT_NODE)
    {
        m_bBendsDirty = true;
        // Set before Refresh, which chooses what to gather by this mode.
        m_eEditMode = EDIT_NODE;
        DeselectAll();
        if (!bKeepHelper)
            ReselectHelper();
        // With an empty list of objects, Refresh falls back to the helper node.
        Refresh({}, 0, 0, nullptr);
    }
    RedrawPropertyBars();
}

// Unlike the switch to node editing, this one always selects the helper node again.
void CNodeManipulator::ForceFreehandEditing()
{
    if (m_eEditMode != EDIT_FREEHAND)
    {
        m_eEditMode = EDIT_FREEHAND;
        DeselectAll();
        ReselectHelper();
        Refresh({}, 0, 0, nullptr);
    }
    RedrawPropertyBars();
}

void CNodeManipulator::ForceGeneratorEditing()
{
    if (m_eEditMode != EDIT_GENERATOR)
    {
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->KillAllControlPoints();
        m_eEditMode = EDIT_GENERATOR;
        DeselectAll();
        // Here the helper node's generator is selected instead of the node; without a helper or a
        // generator, nothing is selected in its place.
        if (CNode* pHelper = GetHelperNode())
        {
            if (CGenerator* pGenerator = pHelper->GetGenerator())
                pGenerator->Select(true);
        }
        Refresh({}, 0, 0, nullptr);
    }
    RedrawPropertyBars();
}

int CNodeManipulator::CycleNodeManipulator(float /*fTime*/)
{
    // Any value other than STATE_HANDLES_SHOWN leads to shown, so an odd number read from the
    // settings is gone after one cycle.
    m_eState = m_eState == STATE_HANDLES_SHOWN ? STATE_HANDLES_HIDDEN : STATE_HANDLES_SHOWN;
    return m_eState;
}

void CNodeManipulator::SetShowBendGizmo(bool bShow)
{
    m_bShowBendGizmo = bShow;
    RedrawActiveView();
}

bool CNodeManipulator::ValidHover() const
{
    return !ActionKeyHeld();
}

// Only the bend and paint tools hide the standard gizmos, and only while there is a helper node to
// work on.
bool CNodeManipulator::HideStandardGizmos() const
{
    return m_eEditMode == EDIT_FREEHAND && GetHelperNode() != nullptr &&
           (m_eFreeHandMode == TOOL_BEND || m_eFreeHandMode == TOOL_PAINT);
}

// While the action key is held, the pointer belongs to painting, hand drawing or click placing, so
// it must not pick objects as well. Bending is not among them.
bool CNodeManipulator::IsPickDisabled() const
{
    return m_eEditMode == EDIT_FREEHAND &&
           (m_eFreeHandMode == TOOL_PAINT || m_eFreeHandMode == TOOL_HAND_DRAW ||
            m_eFreeHandMode == TOOL_CLICK_PLACE) &&
           ActionKeyHeld();
}

bool CNodeManipulator::RightClickMeansToolManipulate() const
{
    // Any free-hand tool counts here, and the edit mode is not asked.
    return GetHelperNode() != nullptr && m_eFreeHandMode != TOOL_NONE && ActionKeyHeld();
}

// Renews the handles for the current edit mode. The camera may be null, and the pointer position
// matters only to the paint brush.
void CNodeManipulator::Refresh(const std::vector<OrlDisplayObject*>& vObjects, int nX, int nY,
                               const OrlCameraDescription* pCamera)
{
    ++m_nRefreshCount;
    CNode* pHelper = GetHelperNode();
    const bool bSupported = pHelper != nullptr && SupportsNodeHandles(*pHelper);
    // A helper node that publishes no node handles loses the list, the active handle and any drag,
    // in every edit mode.
    if (pHelper != nullptr && !bSupported)
        ForgetHandles();
    switch (m_eEditMode)
    {
        case EDIT_NODE:
            // An empty selection stands for the helper node. Otherwise the first object decides:
            // if it is not a node, no handles are gathered, while later objects that are not nodes
            // are merely skipped by GatherNodeHandles.
            if (bSupported && vObjects.empty())
                GatherNodeHandles({pHelper});
            else if (bSupported && dynamic_cast<CNode*>(vObjects.front()) != nullptr)
                GatherNodeHandles(vObjects);
            else
                GatherNodeHandles({});
            break;
        case EDIT_FREEHAND:
            // The free-hand tools gather no node handles; the brush is placed on a newly edited node
            // (the pointer is relative to the view).
            if (m_eFreeHandMode == TOOL_PAINT && pHelper != nullptr && pHelper != m_pPaintSpotNode)
            {
                // Adding the viewport's origin gives window coordinates: a pointer at x = 100 in a
                // view that starts at 40 becomes 140. Without a camera the origin counts as 0.
                const int nOriginX = pCamera != nullptr ? pCamera->m_aiViewport[0] : 0;
                const int nOriginY = pCamera != nullptr ? pCamera->m_aiViewport[1] : 0;
                FindSpotForPaintBrush(pHelper, nX + nOriginX, nY + nOriginY, pCamera);
            }
            BeginVertexEdit();
            break;
        case EDIT_GENERATOR:
        default:
            GatherHelperHandles();
            break;
    }
}

void CNodeManipulator::GatherNodeHandles(const std::vector<OrlDisplayObject*>& vObjects)
{
    // The views gather again at every frame while the selection has a gizmo: a node handle under the
    // pointer (or being dragged) stays active when the new list has a handle of the same node and name;
    // a tool handle stays active as it is.
    const SHandle* pActive = GetActiveHandle();
    const bool bNodeHandle = pActive != nullptr && m_pActiveTool == nullptr;
    const CNode* pActiveNode = bNodeHandle ? pActive->m_pNode : nullptr;
    // The name is copied because pActive points into the vector that is about to be cleared.
    const std::string strActiveName = bNodeHandle ? pActive->m_strName : std::string();
    m_nActiveIndex = -1;
    m_vHandles.clear();
    for (OrlDisplayObject* pObject : vObjects)
    {
        CNode* pNode = dynamic_cast<CNode*>(pObject);
        if (pNode != nullptr && pNode->IsValidForNodeManipulation())
            pNode->AppendManipulatorHandles(m_vHandles, &m_cCamera);
    }
    if (!bNodeHandle)
        return;
    // The search goes by node and name because the place can change: a handle that was at index 4
    // may come back at 2. The first match is taken.
    for (std::size_t i = 0; i < m_vHandles.size(); ++i)
    {
        if (m_vHandles[i].m_pNode == pActiveNode && m_vHandles[i].m_strName == strActiveName)
        {
            m_nActiveIndex = static_cast<int>(i);
            return;
        }
    }
    // The dragged handle is gone: so is the drag.
    m_bManipulating = false;
}

void CNodeManipulator::GatherHelperHandles()
{
    // Without a helper node the list holds a single null pointer, which the cast in
    // GatherNodeHandles leaves null and the loop skips, so the result is an empty list.
    GatherNodeHandles({GetHelperNode()});
}

void CNodeManipulator::UpdateHelperHandles(const OrlCameraDescription* /*pCamera*/) {}

bool CNodeManipulator::SupportsNodeHandles(CNode& cNode)
{
    // Kinds answer 0 or 2 when they publish node handles; the base answers 3.
    const int nSupport = cNode.ArtDirectorSupport();
    return nSupport == 0 || nSupport == 2;
}

// When there is no handle, vecOut keeps its old value.
bool CNodeManipulator::GetFirstHandlePos(OrlVec3& vecOut) const
{
    if (m_vHandles.empty())
        return false;
    vecOut = m_vHandles.front().m_vPosition;
    return true;
}

// A disabled handle is never valid. Tool handles are then judged by their bit, and the others by
// what the edit mode needs: a property in node editing, the handle's own test in generator
// editing.
bool CNodeManipulator::HandleValid(const SHandle& sHandle) const
{
    if (!sHandle.m_bEnabled)
        return false;
    const int nBit = sHandle.m_nToolBit;
    // True when all of the handle's bits lie in the bend mask. Zero is excluded first, because 0 &
    // mask == 0 would let every ordinary node handle through.
    if (nBit != 0 && (nBit & BITS_BEND_TOOL) == nBit)
        return sHandle.m_bVisible && m_bBendToolVisible && (nBit & m_nActiveToolBits) != 0;
    if (nBit == BIT_MOVE_PIVOT)
        return sHandle.m_bVisible;
    // The paint handles depend on the tool alone; their visibility flag is not asked.
    if (nBit == BIT_PAINT_SIZE || nBit == BIT_PAINT_FALLOFF || nBit == BIT_PAINT_STRENGTH)
        return m_eFreeHandMode == TOOL_PAINT;
    switch (m_eEditMode)
    {
        case EDIT_GENERATOR:
            return sHandle.ValidForGeneratorEdit();
        case EDIT_NODE:
            return sHandle.m_pProperty != nullptr;
        case EDIT_FREEHAND:
        default:
            return false;
    }
}

// The first match wins: an active handle is yellow whatever its kind, and the twist handle keeps
// its blue even when dimmed.
OrlVec4 CNodeManipulator::HandleColour(const SHandle& sHandle) const
{
    if (IsActive(sHandle))
        return OrlVec4(1.0f, 1.0f, 0.0f, 1.0f);
    if (sHandle.m_nToolBit == BIT_TWIST)
        return OrlVec4(0.447f, 0.733f, 1.0f, 1.0f);
    // Dimming scales red, green and blue but not alpha: the 0.714 of a node handle becomes about
    // 0.286.
    const float k = sHandle.m_bDimmed ? 0.4f : 1.0f;
    if (m_eEditMode == EDIT_NODE)
        return OrlVec4(k, 0.714f * k, 0.122f * k, 1.0f);
    return OrlVec4(0.831f * k, 0.867f * k, 0.827f * k, 1.0f);
}

void CNodeManipulator::RemoveObject(const OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    // Losing the helper node clears everything. This comes before the active handle is looked up,
    // so that no pointer into the old list is held.
    if (pObject == static_cast<const OrlDisplayObject*>(GetHelperNode()))
        Clear();
    const SHandle* pActive = m_pActiveTool == nullptr ? GetActiveHandle() : nullptr;
    // Decided before the loop, which moves the handles away and so leaves pActive unusable.
    const bool bActiveGoes =
        pActive != nullptr && static_cast<const OrlDisplayObject*>(pActive->m_pNode) == pObject;
    int nActive = m_nActiveIndex;
    std::vector<SHandle> vKept;
    vKept.reserve(m_vHandles.size());
    for (std::size_t i = 0; i < m_vHandles.size(); ++i)
    {
        if (static_cast<const OrlDisplayObject*>(m_vHandles[i].m_pNode) == pObject)
        {
            // Every removed handle in front of the active one shifts it down by one. If the first
            // two of four go and index 3 is active, it becomes 1. The comparison uses the old
            // index, because i counts in the old list.
            if (static_cast<int>(i) < m_nActiveIndex)
                --nActive;
            continue;
        }
        vKept.push_back(std::move(m_vHandles[i]));
    }
    m_vHandles = std::move(vKept);
    if (bActiveGoes)
    {
        // The dragged node is going: the drag ends with it.
        m_nActiveIndex = -1;
        m_bManipulating = false;
    }
    else if (m_pActiveTool == nullptr)
    {
        m_nActiveIndex = nActive;
    }
}

// Returns the identifier for a click on pClicked, or 0 when there is none to give. Although the
// method is const, it can assign a new identifier to the helper node's generator.
int CNodeManipulator::GetNextClickPlaceID(CNode* pClicked) const
{
    // The panel's choice holds for any click; anything outside 1 to 10 counts as "Auto".
    const bool bStored = m_nNextClickPlaceID >= 1 && m_nNextClickPlaceID <= c_nMaxStoredClickPlaceID;
    if (bStored)
        return m_nNextClickPlaceID;
    if (pClicked == nullptr)
        return 0;
    CGenerator* pClickedGenerator = pClicked->GetGenerator();
    const CNode* pHelper = GetHelperNode();
    // With no node being edited, the clicked generator's last identifier is used.
    if (pHelper == nullptr)
        return pClickedGenerator != nullptr ? pClickedGenerator->GetLastClickPlaceID() : 0;
    CGenerator* pHelperGenerator = pHelper->GetGenerator();
    const CTreeModel* pModel = m_pTreeModel;
    // Without a model of its own, the manipulator asks the generator for one, which the parent
    // test below needs.
    if (pModel == nullptr && pHelperGenerator != nullptr)
        pModel = pHelperGenerator->GetModel();
    if (pModel != nullptr && pHelperGenerator != nullptr && pClickedGenerator != nullptr &&
        pModel->GetParentOf(pHelperGenerator) == pClickedGenerator)
    {
        // The edited node's generator hangs from the clicked one: it takes the clicks of its own
        // identifier, and gets the smallest one its siblings leave free when it has none yet.
        const int nOwn = pHelperGenerator->GetClickPlaceID();
        if (nOwn >= 1)
            return nOwn;
        std::vector<CGenerator*> vSiblings;
        pModel->GetAllGeneratorsLinkedFrom(pClickedGenerator, vSiblings);
        // Index 0 stays unused, so that an identifier is its own index. With 1, 2 and 4 taken, the
        // search below gives 3; with all nine taken, the method returns 0.
        bool abTaken[c_nMaxFreeClickPlaceID + 1] = {};
        for (const CGenerator* pSibling : vSiblings)
        {
            const int nId = pSibling != nullptr ? pSibling->GetClickPlaceID() : 0;
            if (nId >= 1 && nId <= c_nMaxFreeClickPlaceID)
                abTaken[nId] = true;
        }
        for (int nId = 1; nId <= c_nMaxFreeClickPlaceID; ++nId)
        {
            if (!abTaken[nId])
            {
                // The generator is told its identifier at once, so that the next click can find it
                // as nOwn.
                pHelperGenerator->HandleClickPlace(nId);
                return nId;
            }
        }
        return 0;
    }
    // Has to come before the next test: the helper node shares its generator with itself and would
    // otherwise get 1 instead of the last identifier.
    if (pClicked == pHelper)
        return pClickedGenerator != nullptr ? pClickedGenerator->GetLastClickPlaceID() : 0;
    // Another node of the same generator was clicked.
    if (pHelperGenerator != nullptr && pHelperGenerator == pClickedGenerator)
        return 1;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->PrintToConsole(
            "<warning>The selected node is not a child of the clicked node.  No new nodes added.\n");
    return 0;
}
