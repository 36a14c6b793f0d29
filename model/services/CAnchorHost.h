#pragma once
// CAnchorHost: what a view that shows anchor objects (CAnchor) offers the model layer. The tree window
// implements it; the model knows the window only through this interface, so that nodes and anchors can
// ask for the window's anchors to be re-synchronised, or for a node's anchor to be shown or removed,
// without depending on the view code.
//
// The active host is published like the application-services object: a window publishes itself when it
// becomes the active view (SetActive) and the host's destructor withdraws it, so GetActive never
// dangles.
//
// Threading: GUI thread only.

class CNode;

class CAnchorHost
{
public:
    CAnchorHost() = default;
    CAnchorHost(const CAnchorHost&) = delete;
    CAnchorHost& operator=(const CAnchorHost&) = delete;
    // Withdraws the host when it is the active one.
    virtual ~CAnchorHost()
    {
        if (m_pActiveHost == this)
        {
            m_pActiveHost = nullptr;
        }
    }

    // The host of the active view; null when the active view shows no anchors (or there is none).
    static CAnchorHost* GetActive() { return m_pActiveHost; }
    // Publishes the host of the active view; null withdraws it.
    static void SetActive(CAnchorHost* pHost) { m_pActiveHost = pHost; }

    // Asks the view to re-synchronise every anchor it shows (CAnchor::UpdateToCurrentTransform) once
    // the model has recomputed: an edit moved or turned a node's start without moving its anchor.
    virtual void MarkAnchorsForUpdate() = 0;
    // Creates the node's anchor, attaches it (CAnchor::SetNode) and shows it; a node that already has
    // one keeps it. The node must stay alive until RemoveSceneAnchor (or its deletion) takes it away.
    virtual void ShowSceneAnchor(CNode* pNode) = 0;
    // Removes and destroys the node's anchor; nothing when it has none.
    virtual void RemoveSceneAnchor(CNode* pNode) = 0;
    // --- Node anchor notices ---
    // A node's anchor values or its selection changed. With bSkip the view keeps its anchors as they are
    // (a node's own calculation tells it so); otherwise it shows the anchor of a selected node and removes
    // that of an unselected one. Nothing by default.
    virtual void HandleAnchorForNode(CNode* /*pNode*/, bool /*bSkip*/) {}
    // --- end of node anchor notices ---

private:
    static inline CAnchorHost* m_pActiveHost = nullptr;
};
