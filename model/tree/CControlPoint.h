#pragma once
// CControlPoint: a point shown in the view for direct editing of a node's hand-drawn curve: a curve point
// (centre) or one of its two tangent handles. The owning node (branch, spine, sub-division) makes, places
// and links the points and registers them with the model, which owns them; the user selects them, drags
// them with the transform manipulator and presses their buttons. A moved point keeps the curve
// consistent (a moved handle drags its opposite one by its centre's style) and reports its offset from
// the unedited position, in the owner's frame, to the owner (RecordControlPointOffset); a style change
// goes to the owner through Calculate (RecordControlPointStyle). Points are never saved.
//
// The owner's array holds 3n - 2 points for n curve points: index 3k is the centre of curve point k,
// 3k + 1 its out-handle and 3k + 2 the in-handle of curve point k + 1.
//
// CControlPointKillQueue: the control-point kills asked for while nodes compute on worker threads. The
// model's control-point list belongs to the GUI thread, so a kill asked for inside a parallel region
// is queued and carried out when the model drains the queue on the GUI thread. Every live queue is
// registered, so that a node being destroyed can be dropped from each model that still names it.
//
// Threading: CControlPoint belongs to the GUI thread. CControlPointKillQueue::Push may be called from
// any thread; the other operations belong to the GUI thread.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CNode;
class CTreeModel;

class CControlPoint : public OrlDisplayObject
{
public:
    // The point's part of the owner's curve: the handle before a curve point, the curve point itself, the
    // handle after it. Every owner sets it and the model counts selected centres by it.
    enum EPart
    {
        PART_IN_HANDLE = 0,
        PART_CENTER = 1,
        PART_OUT_HANDLE = 2
    };

    // The properties, in creation order (the transform properties follow them).
    enum EProperty
    {
        PROP_STYLE = 0,
        PROP_EDIT_GLOBAL,
        PROP_SELECT_NEXT,
        PROP_SELECT_PREVIOUS,
        PROP_SELECT_TO_END,
        PROP_SELECT_GROW,
        PROP_SELECT_SHRINK,
        PROP_SELECT_ALL,
        PROP_ADD_AFTER,
        PROP_ADD_BEFORE,
        PROP_TOOLS_SMOOTH,
        PROP_TOOLS_ALIGN,
        PROP_TOOLS_FIT,
        PROP_COUNT
    };

    // pNode: the node the point edits (not owned; may be null). Creates the properties above and the
    // translation, rotation and scale groups.
    explicit CControlPoint(CNode* pNode, int nPart = PART_CENTER);
    ~CControlPoint() override;

    // 0x4a6d9f1e5ce6ffcc, 0x2f3ca1cd8f7feebc.
    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Control Point"; }
    // Control points are never written: the owner makes them again.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    CNode* GetNode() const { return m_pNode; }
    // A value outside 0 to 2 is kept as given; the tools that read it report it and treat the point as
    // not selected.
    int GetPart() const { return m_nPart; }
    void SetPart(int nPart) { m_nPart = nPart; }
    bool IsCenter() const { return m_nPart == PART_CENTER; }

    // The handle links (not owned; null when missing). A centre: its in-handle and its out-handle. An
    // out-handle: its centre first. An in-handle: its centre second. The node that makes the points links
    // them and unlinks them before they go.
    CControlPoint* GetPrevious() const { return m_pPrevious; }
    CControlPoint* GetNext() const { return m_pNext; }
    void SetNeighbours(CControlPoint* pPrevious, CControlPoint* pNext)
    {
        m_pPrevious = pPrevious;
        m_pNext = pNext;
    }
    // The centre a handle belongs to, the centre itself for a centre; null when missing.
    CControlPoint* GetCenter() const;
    // The previous and next curve points (centres, not owned; null at an end). A handle names the centres
    // on either side of its own centre's segment.
    CControlPoint* GetPreviousCenter() const { return m_pPreviousCenter; }
    CControlPoint* GetNextCenter() const { return m_pNextCenter; }
    void SetCenterLinks(CControlPoint* pPrevious, CControlPoint* pNext)
    {
        m_pPreviousCenter = pPrevious;
        m_pNextCenter = pNext;
    }

    // Set by the model when it registers the point; the draw that first shows the point clears it, and so
    // does the first move report, which then leaves the owner's frame alone (the owner placed the point).
    bool IsJustAdded() const { return m_bJustAdded; }
    void SetJustAdded(bool bJustAdded) { m_bJustAdded = bJustAdded; }

    // The entry of the node's control-point list that the point shows; -1 until the node sets it.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    // The owner's placement: the curve point in the node's own space, the position shown (the edited
    // curve), and the unedited position that offsets are measured from and "reset translation" returns
    // to. The placement itself is not reported as an edit.
    void SetPositions(const OrlVec3& vecLocal, const OrlVec3& vecCurve, const OrlVec3& vecModel);
    const OrlVec3& GetLocalPosition() const { return m_vecLocal; }
    const OrlVec3& GetCurvePosition() const { return m_vecCurve; }
    const OrlVec3& GetModelPosition() const { return m_vecModel; }
    // The curve's point style at the point (Corner, Linear, Smooth), kept within 0 to 2.
    void SetStyle(int nStyle);
    int GetStyle() const;
    // The point's own orientation and the owner frame's, whose inverse turns moves into the owner's
    // space.
    void SetOrientations(const OrlMatrix3& matStart, const OrlMatrix3& matCurve);
    const OrlMatrix3& GetStartOrientation() const { return m_matStart; }
    const OrlMatrix3& GetCurveOrientation() const { return m_matCurve; }
    // Added to the positions where the point and its handle line are drawn.
    OrlVec3 m_vecDrawOffset{0.0f, 0.0f, 0.0f};
    const OrlVec3& GetOffset() const { return m_vecDrawOffset; }
    void SetOffset(const OrlVec3& vecOffset) { m_vecDrawOffset = vecOffset; }

    // Requests on the model of the point's node (nothing when the node belongs to no model): grow or
    // shrink the control-point selection on the next draw, or insert a curve point after this centre
    // (only while it is the one selected centre) or before it (after the previous curve point; nothing
    // for the first) after the next compute.
    void GrowSelection();
    void ShrinkSelection();
    void AddControlPointAfter();
    void AddControlPointBefore();

    // --- Editing ---
    // Keeps the opposite handle of a moved handle in line with its centre's style.
    void EnforceStyle();
    void EnforceSmoothPoint();
    void EnforceLinearPoint();
    // Centres: the handles collinear and equally long; the handles aimed at the neighbouring curve points;
    // the handles' distances scaled by 1 + 0.1 x amount; the point moved onto its branch parent's mesh.
    void Smooth();
    void Align();
    void ScaleHandles(float fAmount);
    void Fit();
    // Moves the selection to the next or previous curve point, or extends it to the curve's end.
    void SelectNext(bool bDeselect, bool bToEnd);
    void SelectPrevious(bool bDeselect, bool bToEnd);
    void SelectAll();
    // The buttons' read-only states for the current selection.
    void UpdateButtons();
    // A centre: whether it is selected; a handle: whether its centre is.
    bool IsCenterSelected() const;
    OrlProperty* GetControlProperty(EProperty eProperty) const { return m_apProperties[eProperty]; }

    // --- Framework hooks ---
    void Select(bool bSelect) override;
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Reports a move to the owner (see the source), with the style enforced first.
    void ObjectTransformed(bool bFromParent) override;
    // Only points after the first may move.
    bool AllowTranslationManipulation() const override { return m_nIndex > 0; }
    bool CanDraw3D() const override { return true; }
    // The sprite and the handle line, in the second pass only (CControlPointDraw.cpp).
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bSecondPass) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    bool AllowHighPerformancePicking() override { return false; }

private:
    CTreeModel* Model() const;
    // The other handle of this handle's centre; null for a centre or when missing.
    CControlPoint* Opposite() const;
    // Puts the opposite handle of a selected handle on the line through the centre: at this handle's
    // distance (bMirrorLength), or at its own.
    void AlignOpposite(bool bMirrorLength);
    // Moves a point the tools computed, reporting it.
    static void MoveTo(CControlPoint* pPoint, const OrlVec3& vecPosition);
    // SelectNext and SelectPrevious along one of the centre links; bNoticeEachStep tells the application of
    // the selection after every step of a walk to the end, not only after a single step.
    void SelectAlong(CControlPoint* CControlPoint::*pLink, bool bDeselect, bool bToEnd, bool bNoticeEachStep);

    CNode* m_pNode;
    int m_nPart;
    int m_nIndex = -1;
    CControlPoint* m_pPrevious = nullptr;
    CControlPoint* m_pNext = nullptr;
    CControlPoint* m_pPreviousCenter = nullptr;
    CControlPoint* m_pNextCenter = nullptr;
    OrlVec3 m_vecLocal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecCurve{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecModel{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecLastReported{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matStart{true};
    OrlMatrix3 m_matCurve{true};
    OrlMatrix3 m_matCurveInverse{true};
    OrlProperty* m_apProperties[PROP_COUNT] = {};
    bool m_bJustAdded = false;
    bool m_bFollower = false;
    bool m_bPlaced = false;
};

class CControlPointKillQueue
{
public:
    // pModel: the model that drains the queue (not owned); the queue registers itself for node teardown.
    explicit CControlPointKillQueue(CTreeModel* pModel);
    ~CControlPointKillQueue();
    CControlPointKillQueue(const CControlPointKillQueue&) = delete;
    CControlPointKillQueue& operator=(const CControlPointKillQueue&) = delete;

    // Queues a kill of pNode's control points (null: all of them) with its force flag. Any thread.
    void Push(CNode* pNode, bool bForce);
    // Takes the queued kills out, in the order they were pushed. GUI thread.
    std::vector<std::pair<CNode*, bool>> TakeAll();
    bool IsEmpty() const;

    // Drops pNode from every live queue and lets each queue's model forget it (CTreeModel::ForgetNode).
    // Called by the node's destructor. GUI thread.
    static void NodeDestroyed(CNode* pNode);

private:
    CTreeModel* m_pModel;
    mutable std::mutex m_cMutex;
    std::vector<std::pair<CNode*, bool>> m_vKills;
};
