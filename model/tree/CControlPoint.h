#pragma once
// CControlPoint: a point shown in the view for direct editing of one node (a hand-drawn spine's control
// point, for one). The model owns its control points; a point knows the node it edits (not owned), its
// kind, its neighbours along the node's curve (not owned) and whether the model registered it since the
// last draw. The model's selection reads the node, the kind and the selected bit; growing and shrinking
// a selection along a curve walks the neighbours.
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
    // The kinds of point.
    enum EKind
    {
        KIND_POINT = 0,
        // A point at the centre of a node's control polygon.
        KIND_CENTER = 1
    };

    // pNode: the node the point edits (not owned; may be null).
    CControlPoint(CNode* pNode, int nKind) : m_pNode(pNode), m_nKind(nKind) {}

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Control Point"; }

    CNode* GetNode() const { return m_pNode; }
    int GetKind() const { return m_nKind; }

    // The neighbours along the node's curve (not owned); null at an end. The node that makes the points
    // links them and unlinks them before they go.
    CControlPoint* GetPrevious() const { return m_pPrevious; }
    CControlPoint* GetNext() const { return m_pNext; }
    void SetNeighbours(CControlPoint* pPrevious, CControlPoint* pNext)
    {
        m_pPrevious = pPrevious;
        m_pNext = pNext;
    }

    // Set by the model when it registers the point; the draw that first shows the point clears it.
    bool IsJustAdded() const { return m_bJustAdded; }
    void SetJustAdded(bool bJustAdded) { m_bJustAdded = bJustAdded; }

    // The entry of the node's control-point list that the point shows; -1 until the node sets it.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    // The on-curve points on either side along the node's curve (not owned); null when not set.
    CControlPoint* GetPreviousOnCurve() const { return m_pPreviousOnCurve; }
    CControlPoint* GetNextOnCurve() const { return m_pNextOnCurve; }
    void SetOnCurveNeighbours(CControlPoint* pPrevious, CControlPoint* pNext)
    {
        m_pPreviousOnCurve = pPrevious;
        m_pNextOnCurve = pNext;
    }
    // The point in the node's own space, on the node's curve as computed, and in model space.
    void SetPositions(const OrlVec3& vecLocal, const OrlVec3& vecCurve, const OrlVec3& vecModel)
    {
        m_vecLocal = vecLocal;
        m_vecCurve = vecCurve;
        m_vecModel = vecModel;
        // The point is shown and picked where it lies on the curve.
        SetTranslation(vecCurve);
    }
    const OrlVec3& GetLocalPosition() const { return m_vecLocal; }
    const OrlVec3& GetCurvePosition() const { return m_vecCurve; }
    const OrlVec3& GetModelPosition() const { return m_vecModel; }
    // The curve's point style at the point.
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    int GetStyle() const { return m_nStyle; }
    // The frames that turn the node's own space into model space: its start frame and the curve's.
    void SetOrientations(const OrlMatrix3& matStart, const OrlMatrix3& matCurve)
    {
        m_matStart = matStart;
        m_matCurve = matCurve;
    }
    const OrlMatrix3& GetStartOrientation() const { return m_matStart; }
    const OrlMatrix3& GetCurveOrientation() const { return m_matCurve; }
    // Added to both ends of the lines the point draws to its neighbours.
    OrlVec3 m_vecDrawOffset{0.0f, 0.0f, 0.0f};

    // Requests on the model of the point's node (nothing when the node belongs to no model): grow or
    // shrink the control-point selection on the next draw, or insert an anchor point after this point
    // (between it and the next anchor point) or before it after the next compute. Inserting before the
    // first anchor point asks for nothing.
    void GrowSelection();
    void ShrinkSelection();
    void AddControlPointAfter();
    void AddControlPointBefore();

    // --- The point's place on a hand-drawn curve ---
    // The point's part of a Bezier chain.
    enum ERole
    {
        ROLE_HANDLE_BEFORE = 0,
        ROLE_ANCHOR = 1,
        ROLE_HANDLE_AFTER = 2
    };
    int GetRole() const { return m_nRole; }
    void SetRole(int nRole) { m_nRole = nRole; }
    // The points three along the chain (an anchor's neighbouring anchors, a handle's far side); null
    // when there is none.
    CControlPoint* GetFarPrevious() const { return m_pFarPrevious; }
    CControlPoint* GetFarNext() const { return m_pFarNext; }
    void SetFarNeighbours(CControlPoint* pFarPrevious, CControlPoint* pFarNext)
    {
        m_pFarPrevious = pFarPrevious;
        m_pFarNext = pFarNext;
    }
    // Added to the point where the node draws it.
    const OrlVec3& GetOffset() const { return m_vecDrawOffset; }
    void SetOffset(const OrlVec3& vecOffset) { m_vecDrawOffset = vecOffset; }

private:
    CTreeModel* Model() const;

    CNode* m_pNode;
    int m_nKind;
    int m_nIndex = -1;
    CControlPoint* m_pPrevious = nullptr;
    CControlPoint* m_pNext = nullptr;
    CControlPoint* m_pPreviousOnCurve = nullptr;
    CControlPoint* m_pNextOnCurve = nullptr;
    OrlVec3 m_vecLocal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecCurve{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecModel{0.0f, 0.0f, 0.0f};
    int m_nStyle = 0;
    OrlMatrix3 m_matStart{true};
    OrlMatrix3 m_matCurve{true};
    bool m_bJustAdded = false;
    int m_nRole = ROLE_ANCHOR;
    CControlPoint* m_pFarPrevious = nullptr;
    CControlPoint* m_pFarNext = nullptr;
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
