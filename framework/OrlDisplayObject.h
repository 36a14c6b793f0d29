#pragma once
// OrlDisplayObject: the base of everything that lives in a 3D view (the model, every node kind,
// generators and links, scene objects, cameras, lights, helpers and manipulators). It adds to OrlNode a
// place in a scene graph (one parent and an ordered list of children), a stored world ("composite")
// transform, and the virtual hooks through which a display system draws, picks and feeds keyboard and
// mouse input to objects. Every hook has a neutral default, so a derived class overrides only what it
// uses.
//
// Ownership: the graph never owns anything. Deleting an object never deletes its children; it detaches
// them (their parent pointer is cleared) and removes itself from its parent's list, unless the skip-detach
// flag tells it that the caller maintains the parent's list itself. A child appears at most once in a
// list, and no link that would make a cycle is accepted (a warning is printed instead).
//
// The class also holds the program-wide state of depth-buffer picking (the nearest object under one
// pixel), the default drawing of an object that does not draw itself (a cube, the selection brackets
// of its extents, a coloured square in 2D) and the optional render-state overrides (SRenderStateData).
//
// Threading: the graph and the composite transform belong to the GUI thread. Calculate may run on
// whichever thread first reads a property after a change. Drawing and picking need the drawing view's
// context current.

#include "framework/OrlMatrix.h"
#include "framework/OrlNode.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <atomic>
#include <memory>
#include <vector>

class OrlCameraDescription;
class OrlKeyState;
class OrlMouseState;
class OrlProperty;
class OrlPropertyContainer;

class OrlDisplayObject : public OrlNode
{
public:
    enum ECleanDirection
    {
        CLEAN_DIRECTION_HORIZONTAL,
        CLEAN_DIRECTION_VERTICAL
    };

    // Optional overrides of six GL states around an object's drawing, each an Integer property of a
    // container ("Render States:..."), 0 = "No change". Apply saves each state it changes in a 2-bit
    // field and sets it; Reset restores what Apply saved. Needs a current context for Apply and Reset.
    struct SRenderStateData
    {
        // What a saved field holds: for the on/off states (lighting, texturing, blending, fog)
        // SAVED_ENABLED or SAVED_DISABLED; for culling SAVED_CULL_OFF, SAVED_CULL_BACK or SAVED_CULL_OTHER;
        // for the polygon mode SAVED_POINT, SAVED_LINE or SAVED_OTHER_MODE (restored as fill).
        enum ESaved : unsigned char
        {
            SAVED_NONE = 0,
            SAVED_ENABLED = 1,
            SAVED_DISABLED = 3,
            SAVED_CULL_OFF = 1,
            SAVED_CULL_BACK = 2,
            SAVED_CULL_OTHER = 3,
            SAVED_POINT = 1,
            SAVED_LINE = 2,
            SAVED_OTHER_MODE = 3
        };

        SRenderStateData();

        // Creates the six saved Integer properties, in the order blending, culling, fog, lighting,
        // polygon mode, texturing, with their enumeration names; each reads 0, "No change".
        void CreateProperties(OrlPropertyContainer* pContainer);
        // In the order lighting, texturing, blending, fog, culling, polygon mode: a property at 0 (or
        // without a named value, or not created) clears its saved field and leaves GL alone; otherwise
        // the current state is saved and the property's state set.
        void Apply();
        // Restores, in the same order, every state whose saved field is set.
        void Reset();
        // Deletes the six properties through the container (a null one deletes nothing) and clears the
        // pointers.
        void DestroyProperties(OrlPropertyContainer* pContainer);

        OrlProperty* m_pLighting = nullptr;
        OrlProperty* m_pTexturing = nullptr;
        OrlProperty* m_pCulling = nullptr;
        OrlProperty* m_pPolygonMode = nullptr;
        OrlProperty* m_pBlending = nullptr;
        OrlProperty* m_pFog = nullptr;
        // The saved states, two bytes: lighting, texturing, culling and polygon mode from the low bits of
        // the first, blending and fog in the second.
        unsigned char m_uiSavedLighting : 2;
        unsigned char m_uiSavedTexturing : 2;
        unsigned char m_uiSavedCulling : 2;
        unsigned char m_uiSavedPolygonMode : 2;
        unsigned char m_uiSavedBlending : 2;
        unsigned char m_uiSavedFog : 2;
    };

    // No parent, no children, no composite transform, both flags clear.
    OrlDisplayObject();
    // A default node part and the source's flags and composite transform. The copy is not linked into
    // the graph: it has no parent and no children, so the source's links stay consistent.
    OrlDisplayObject(const OrlDisplayObject& cSource);
    // Copies the flags and the composite transform; the node part and the graph links stay as they are.
    OrlDisplayObject& operator=(const OrlDisplayObject& cSource);
    // Leaves the parent's list (unless the skip-detach flag is set) and detaches the children, which
    // stay alive.
    ~OrlDisplayObject() override;

    // Inherited hooks.
    const OrlVec4& GetIconColor() const override;
    // The node's calculation; clears the calculate-check mark (see CheckComputeIsPropagated).
    void Calculate() override;
    // Passes the notice on: ObjectTransformed(true) on every child.
    void ObjectTransformed(bool bFromParent) override;

    // Drawing, picking and input hooks, with the drawing view's context current.
    virtual bool CanDraw3D() const;
    // nLimit and bSkip: traversal arguments (callers pass 10000000 or all bits set, and false); with bSkip
    // nothing is drawn. bTranslucent is true in the translucent pass. By default a cube from (-1, -1, -1)
    // to (1, 1, 1), six quads without normals in (0.2, 1, 0.5, 1), in the current GL state.
    virtual void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                        bool bTranslucent);
    // By default, unless bSkip, the "selected" brackets: at each corner of the node's extents three yellow
    // lines 2 pixels wide pointing inwards along the edges, each a tenth of the box along its axis,
    // unlit and untextured; nothing for extents that are not valid. The GL state is kept.
    virtual void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera);
    virtual void PostDraw3D();
    // True stops the generic traversals (composite transforms, extents) at this object.
    virtual bool IsOverridingScenegraphTraversal() const;
    virtual bool TraversalOverride(unsigned int nPass, std::vector<OrlDisplayObject*>& vObjects);
    virtual void DrawOverlay(const OrlCameraDescription* pCamera);
    virtual bool AllowHighPerformancePicking();
    virtual void StartManipulating();
    virtual bool CanDraw2D() const;
    // (1, 1).
    virtual OrlVec2 GetRequested2DSize();
    virtual bool Keep2DAspectRatio();
    // By default one triangle strip over the unit square: red at (0, 0), green at (0, 1), blue at (1, 0),
    // cyan at (1, 1).
    virtual void Draw2D();
    virtual bool Needs2DSizeReset();
    virtual void MouseButtonPress2D(const OrlMouseState& cMouse);
    virtual void MouseButtonRelease2D(const OrlMouseState& cMouse);
    virtual bool MouseMoved2D(const OrlMouseState& cMouse, const OrlVec2& vecDelta);
    // Makes pParent the parent. Nothing happens when it already is or when it is this object; a link
    // that would make a cycle is refused with a warning. With bUpdateLists the object also leaves its
    // old parent's list and is appended to the new parent's; without, only the parent pointer changes
    // and the caller keeps the lists consistent. HierarchyChanged runs on the object afterwards.
    virtual void SetParent(OrlDisplayObject* pParent, bool bUpdateLists);
    // True asks to be put first among the siblings (ignored while a document loads).
    virtual bool AddToFront();
    // Called on an object after its parent or its children changed.
    virtual void HierarchyChanged();
    virtual bool IsHelper() const;
    virtual bool IsFakingParent() const;
    // The stored world transform, identity when none is stored.
    virtual OrlMatrix4 GetCompositeTransform() const;
    // The parent's GetCompositeTransform(); identity for a root.
    virtual OrlMatrix4 GetParentTransform() const;
    virtual void BoxSubSelect(const OrlBox3& cBox, bool bSelect);
    // 4 for display objects (2 for inputs, 3 for manipulators).
    virtual int GetCategory() const;
    virtual void KeyPressed(const OrlKeyState& cKey);
    virtual void KeyReleased(const OrlKeyState& cKey);
    // True for generated tree nodes, which the pick traversal does not descend into.
    virtual bool IsTreeNode() const;
    virtual void ReactToClickMove(const OrlVec3& vecFrom, const OrlVec3& vecTo, bool bFlag,
                                  OrlDisplayObject* pObject, OrlLine& cLine);

    // Scene graph. The graph holds no ownership; null children are ignored.
    // Appends the child (or puts it first, see AddToFront); with bSetParent the child's parent becomes
    // this object and the child leaves its old parent. A child already listed stays where it is. Adding
    // the object to itself does nothing; a link that would make a cycle is refused with a warning.
    void AddChild(OrlDisplayObject* pChild, bool bSetParent);
    // As AddChild, before the element at nIndex (past the end appends); AddToFront is not asked.
    void InsertChild(OrlDisplayObject* pChild, unsigned int nIndex, bool bSetParent);
    // Removes the child from the list; with bClearParent its parent pointer is cleared. An object that is
    // not a child, or an index past the end, changes nothing.
    void RemoveChild(OrlDisplayObject* pChild, bool bClearParent);
    void RemoveChild(unsigned int nIndex, bool bClearParent);
    // Leaves the parent and detaches every child.
    void RemoveFromHierarchy();
    // False when pChild is pParent or one of its ancestors.
    bool IsLegalScenegraphLink(const OrlDisplayObject* pChild, const OrlDisplayObject* pParent) const;

    OrlDisplayObject* GetParent() const { return m_pParent; }
    // The children in drawing order.
    const std::vector<OrlDisplayObject*>& GetChildren() const { return m_vChildren; }
    unsigned int NumChildren() const { return static_cast<unsigned int>(m_vChildren.size()); }
    // Null past the end.
    OrlDisplayObject* GetChild(unsigned int nIndex) const;
    // The topmost ancestor; the object itself when it has no parent.
    OrlDisplayObject* GetRoot() const;
    // True when pParent is the direct parent.
    bool IsChildOf(const OrlDisplayObject* pParent) const;
    // Inserts the ancestors, root first, in front of what the vector holds.
    void GetAncestors(std::vector<OrlDisplayObject*>& vAncestors) const;
    // Appends the object and its descendants in depth-first pre-order. With bVisibleOnly hidden objects
    // are left out, and so are the subtrees of hidden objects whose children hide with them.
    void GetDescendants(std::vector<OrlDisplayObject*>& vDescendants, bool bVisibleOnly) const;
    // Calls fnVisit with the object and each descendant that GetDescendants would append, in its order,
    // without gathering them. fnVisit must leave the children lists as they are.
    template <class FVisit>
    void ForEachDescendant(FVisit& fnVisit, bool bVisibleOnly) const
    {
        const bool bHidden = bVisibleOnly && IsHidden();
        if (!bHidden)
            fnVisit(const_cast<OrlDisplayObject*>(this));
        if (bHidden && AreChildrenHiddenWithParent())
            return;
        for (const OrlDisplayObject* pChild : m_vChildren)
            pChild->ForEachDescendant(fnVisit, bVisibleOnly);
    }
    // Appends, in pre-order, the object and the descendants that are selected.
    void GetSelectedDescendants(std::vector<OrlDisplayObject*>& vSelected) const;
    // Select on the object, then on every descendant in pre-order.
    void RecursiveSelect(bool bSelect);
    bool IsAncestorSelected() const;

    // The skip-detach flag: when set, destruction leaves the parent's child list alone (the caller
    // removes the entry itself).
    void SetSkipDetach(bool bSkip) { m_bSkipDetach = bSkip; }
    bool IsSkipDetach() const { return m_bSkipDetach; }

    // Transforms and extents.
    // The world transform computed afresh: the local transforms of the ancestors, root first, then the
    // object's own, multiplied on the right. Nothing is stored.
    OrlMatrix4 ComputeCompositeTransform() const;
    // Stores a copy; nothing is stored for an object whose UsesTransforms() is false.
    void SetCompositeTransform(const OrlMatrix4& matComposite);
    // The extents (grown to contain the local origin with bIncludeOrigin) as a world-space box around
    // their eight transformed corners; a box that is not valid comes back unchanged.
    OrlBox3 GetTransformedExtents(bool bIncludeOrigin) const;
    // Merges into cBox the world extents of the object and of its descendants, matParent being the
    // parent's world transform. Hidden objects and those that do not contribute to the scene extents
    // add nothing of their own; descendants always count their local origin. The walk stops below an
    // object that overrides the scene-graph traversal.
    void GetExtentsOfDescendants(OrlBox3& cBox, OrlMatrix4 matParent, bool bIncludeOrigin) const;

    // Calculation: sets the calculate-check mark, runs the container's calculation and answers true when
    // the overriding Calculate chain reached this class's Calculate.
    bool CheckComputeIsPropagated();

    // Render-state hooks, which the 3D view calls around each object it draws or picks; nothing here.
    void AddRenderStateProperties();
    void ApplyRenderStateProperties();
    void ResetRenderStateProperties();

    // Depth-buffer picking of the nearest object under one pixel, one pick at a time for the whole
    // program, inside one GL context with the pick target bound and its depth cleared:
    // PrimePicking forgets the last pick, places the pixel given relative to the current viewport in the
    // window (OrlDisplaySystem::GetScreenCoordinate) and reads the depth there. The caller then draws the
    // candidates with depth testing on and calls PickTest right after each: when the pixel's depth
    // changed, the object drawn last covered it nearer than all before, becomes the picked object and
    // PickTest answers true. A pixel outside the target never changes, so nothing is picked there. A
    // pick pass that scissors its target to the pixel clears and rasterises only that pixel.
    static void PrimePicking(int nX, int nY);
    static bool PickTest(const OrlDisplayObject* pObject);
    // Null when nothing covered the pixel.
    static OrlDisplayObject* GetPickedObject();
    // The picked object's window depth, or the cleared depth when nothing was hit.
    static float GetPickedObjectDepth();
    // Forgets the picked object (the display system removes it, or it is destroyed).
    static void ResetPickObject();

    // Collapse and clean-layout operations; they keep no state.
    void Collapse();
    void Expand();
    void AncestorHasCollapsed(const OrlVec2& vecPosition);
    void AncestorHasExpanded(const OrlVec2& vecPosition);
    void SetCleanedPositions(const OrlVec2& vecPosition, ECleanDirection eDirection);
    OrlVec2 ComputeCleanDimensions(const OrlVec2& vecPosition, ECleanDirection eDirection);
    OrlVec2 GetCleanDimensions() const;
    bool IsCollapsed() const;
    bool IsAncestorCollapsed() const;
    bool IsAncestorLocked() const;
    // The first ancestor, root first, that is collapsed; the object itself when none is.
    OrlDisplayObject* GetHighestCollapsedAncestor();
    void AddDriveProperties(bool bFirst, bool bSecond);
    void SetDriveUpdate(bool bUpdate);

private:
    // The checks and the linking shared by AddChild and InsertChild. With bAskFront the position comes
    // from the child's AddToFront, else the child goes before the element at nIndex.
    void LinkChild(OrlDisplayObject* pChild, bool bAskFront, size_t nIndex, bool bSetParent);

    static OrlDisplayObject* m_pPickedObject;
    static int m_nMouseX;
    static int m_nMouseY;
    static float m_fLastDepth;

    std::unique_ptr<OrlMatrix4> m_pCompositeTransform;
    std::vector<OrlDisplayObject*> m_vChildren;
    OrlDisplayObject* m_pParent = nullptr;
    std::atomic<bool> m_bCalculateCheck{false};
    bool m_bSkipDetach = false;
};
