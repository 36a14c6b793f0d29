#pragma once
// CVertexEditor: the user's per-vertex edits of one generated skin of one node at one level of detail.
// The edits are a move and a rotation of each vertex, both in the vertex's base frame (its tangent,
// binormal and normal as generated, columns 0, 1 and 2), deleted vertices, and extra (custom) vertices
// in the surface's own 2D coordinates. The generator kinds hand every freshly built skin to its editor
// (InitFromSkin) and then have the edits written into it (ApplyEditsToSkin, ApplyRotateEditsToSkin), so
// that the edits follow the surface when the generator re-shapes it.
//
// Besides the edits, their binding to a skin and their document form, the editor holds the interactive
// state of vertex editing: the selection with its soft-selection weights, colours and centre, the live
// move and rotation of a drag in progress (shown weighted until they are captured into the stored
// edits), and the two texts that describe the selection. The node manipulator picks vertices into it;
// the transform gizmo moves an edit target (CVertexEditTarget) that hands its movement back through
// Transform.
//
// The node owns its editors (one per edit skin and level of detail); an editor never owns the node or
// the skin it is bound to. Threading: an editor is used by the thread that computes its node, or by
// the GUI thread between computes; it has no locking.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <string>
#include <vector>

class CNode;
class CSkin;
class CVertexEditor;
class OrlCameraDescription;
class OrlXMLInterface;

// What the transform gizmo moves while vertices are edited: it stands for the selection. The editor
// places it on the selection and binds it to itself; the target then reports its movement since its
// start pose to the editor's Transform.
class CVertexEditTarget
{
public:
    // Sets the target's pose: translation and axis-and-angle rotation (degrees).
    virtual void SetEditPose(const OrlVec3& vecTranslation, const OrlVec4& vecAxisAngle) = 0;
    virtual void SetVertexEditor(CVertexEditor* pEditor) = 0;
    // Records the current pose as the start of a manipulation (and the editor's undo record).
    virtual void StartManipulating() = 0;

protected:
    ~CVertexEditTarget() = default;
};

class CVertexEditor
{
public:
    // One record per skin vertex: the position as generated (before edits) and the selection state.
    struct SVertex
    {
        OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
        // 1 for a selected vertex, the soft-selection weight of an unselected one, else 0.
        float m_fWeight = 0.0f;
        bool m_bSelected = false;
    };

    // The soft-selection falloff curves, under the labels "S-Curve", "Linear", "Sharp", "Round" and
    // "Constant"; any other value behaves as linear.
    enum EFalloff : int
    {
        FALLOFF_S_CURVE = 0,
        FALLOFF_LINEAR = 1,
        FALLOFF_SHARP = 2,
        FALLOFF_ROUND = 3,
        FALLOFF_CONSTANT = 4
    };
    // The weight of a vertex at t = 1 - distance / radius (0 < t <= 1) from a selected vertex.
    static float FalloffWeight(EFalloff eFalloff, float t);

    // The most entries any list may have when it is read from a document.
    static constexpr int c_nMaxDocumentEntries = 1 << 22;

    // An unbound editor for edit skin nSkin at level of detail nLod: every list empty, edited flag clear.
    CVertexEditor(int nSkin, int nLod);

    // Binds the editor to pSkin, the node's edit skin nSkin at level nLod (pNode is kept, never used
    // here). A null skin, or one without vertices or indices, resets the editor (false). With the same
    // vertex count as before, the stored edits, selection and mesh scale stay (false). A mesh that grew
    // at its end since the last full binding keeps every edit; its new vertices come selected (false).
    // Any other change of count drops the selection, the deleted flags and the edited flag; moves and
    // rotations stay only when their list already has the new count (true: the caller reports that the
    // vertex edits were lost).
    bool InitFromSkin(CNode* pNode, CSkin* pSkin, int nSkin, int nLod);
    // Unbinds and drops every edit; the edited flag is cleared.
    void Reset();
    // Writes the stored moves (each in its vertex's base frame) and the weighted live move into the
    // bound skin's positions. Nothing while unbound.
    void ApplyEditsToSkin();
    // Replaces every vertex's frame by its base frame turned by its stored rotation (and the weighted
    // live rotation): the normal is the turned Z axis, the binormal normal x old tangent, the tangent
    // binormal x normal. Positions do not move. Nothing while unbound.
    void ApplyRotateEditsToSkin();

    // The base frame of vertex nIndex as cached at the last binding; the identity for an index outside.
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) const;
    // True when the vertex's deleted flag is 1; positions beyond the list are not deleted.
    bool IsDeleted(unsigned int uiIndex) const;
    // Appends the custom vertices to a generator's list of 2D points (x, y pairs): a deleted one as a
    // copy of the list's first point (nothing when the list is empty), one with y below fLimit as
    // (x * fScale, y), the others not at all.
    void FilloutCustomVertices(std::vector<double>& vPoints, float fScale, float fLimit) const;

    // Writes the keys "NumEdits", "VertexMoves", "NumRotates", "VertexRotates", "NumCustom",
    // "CustomVerts", "NumDeleted", "Deleted" (each pair only for a non-empty list) and "m_uiLastCount"
    // at the interface's current element. False when a write failed.
    bool Save(OrlXMLInterface* pXml) const;
    // Reads them back and sets the edited flag. A count that is negative, above the cap, or whose data
    // does not decode to exactly count x record size bytes loads nothing for that list (it is emptied)
    // and prints a warning naming strOwner. Rotations whose count differs from the moves' are all reset
    // to the identity, sized as the moves.
    void Load(OrlXMLInterface* pXml, const std::string& strOwner = std::string());

    // --- Interactive editing (GUI thread) ---
    // True when a corner of the triangle whose first index is uiFirst lies closer than fDistance to
    // vecPoint. A triangle that does not lie wholly inside the index list, or a corner outside the
    // vertex list, is never close.
    bool CloseEnoughToVertex(const OrlVec3& vecPoint, unsigned int uiFirst, float fDistance) const;
    // Selects the first corner of that triangle closer than fPickDistance (true), then updates the soft
    // selection with fFalloffDistance and eFalloff. The selection is added to, never cleared. Nothing
    // without a skin.
    bool PickCloseEnoughVertex(const OrlVec3& vecPoint, unsigned int uiFirst, float fPickDistance,
                               float fFalloffDistance, EFalloff eFalloff);
    // Every vertex unselected with weight 0; the colours, centre and texts stay.
    void ClearSelection();
    // Recomputes the weights (1 for a selected vertex; for another, the largest falloff weight of the
    // selected vertices closer than the falloff distance x mesh scale while soft selection is on), the
    // wire colours, the selected count, the selection centre and the texts. A grid of cells as large as
    // the radius finds the neighbours, so the cost follows the vertices near the selection.
    void UpdateSoftSelection(float fFalloffDistance, EFalloff eFalloff);
    // True when a node and a skin are bound: the caller then records the undo entry "Vertex move" for
    // the node before a drag.
    bool StartManipulating() const;
    // Unless the transform guard is set, makes the drag's world move and axis-and-angle rotation the
    // live values, sets the edited flag and rebuilds the texts; true when it did (the caller then has
    // the node recomputed).
    bool Transform(const OrlVec3& vecMove, const OrlVec4& vecRotation);
    // Folds the weighted live move and rotation into the stored edits of every vertex with a weight, so
    // that the skin computed afterwards equals the one shown during the drag; the live values become
    // zero.
    void CaptureEdits();
    // Places pTarget on the mean position and mean frame of the selection, binds it to this editor and
    // starts a manipulation on it; the editor's Transform ignores the movement this causes. Nothing
    // without a skin or a selection.
    void UpdateManipulatorTransform(CVertexEditTarget* pTarget);
    // Marks every selected vertex deleted (the flag list is grown with zeros where a document left it
    // short), unselects it with weight 0, and sets the edited flag so that the deletions are saved.
    void Delete();
    // With a skin bound: appends a custom vertex at a surface point and sets the edited flag.
    void AddCustomVertex(const OrlVec2& vecSurfacePoint);
    // For every selected vertex: weight 0, no move, no rotation.
    void ClearSelectedEdits();
    // No move and no rotation on any vertex, no live values; deletions and custom vertices stay.
    void ClearAllEdits();
    // Rebuilds the title and values texts from the current selection.
    void UpdateVertexString();
    // Draws the overlay with fixed-function GL into the current context: wires and points in the wire
    // colours, inner dots, and the falloff circle around the selection centre facing the camera. The
    // picture is the skin's triangles drawn in line and point mode with back faces culled; GL is handed
    // plain lines and one point a vertex instead (the lists are kept between frames).
    // Nothing without a skin, or while the colour lists do not match the skin's vertex count (a
    // document load resized them; the next binding mends them).
    void Draw(const OrlCameraDescription* pCamera) const;

    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetValues() const { return m_strValues; }
    unsigned int GetSelectedCount() const { return m_uiSelectedCount; }
    const OrlVec3& GetSelectionCentre() const { return m_vecSelectionCentre; }
    float GetFalloffDistance() const { return m_fFalloffDistance; }
    bool IsSoftSelection() const { return m_bSoftSelection; }
    void SetSoftSelection(bool bSoft) { m_bSoftSelection = bSoft; }
    bool IsTransformGuarded() const { return m_bTransformGuard; }
    const OrlVec3& GetLiveMove() const { return m_vecLiveMove; }
    const OrlVec4& GetLiveRotation() const { return m_vecLiveRotation; }
    const std::vector<OrlVec3>& WireColours() const { return m_vWireColours; }
    const std::vector<OrlVec3>& DotColours() const { return m_vDotColours; }

    bool IsEdited() const { return m_bEdited; }
    int GetSkinIndex() const { return m_nSkinIndex; }
    int GetLod() const { return m_nLod; }
    CNode* GetNode() const { return m_pNode; }
    CSkin* GetSkin() const { return m_pSkin; }
    float GetMeshScale() const { return m_fMeshScale; }
    unsigned int GetLastCount() const { return m_uiLastCount; }

    // The stored edits, for the editing tools and the tests. Changing a move or rotation through these
    // does not set the edited flag.
    std::vector<OrlVec3>& Moves() { return m_vMoves; }
    std::vector<OrlMatrix3>& Rotations() { return m_vRotations; }
    std::vector<OrlVec2>& CustomVertices() { return m_vCustom; }
    std::vector<std::uint8_t>& DeletedFlags() { return m_vDeleted; }
    std::vector<SVertex>& Vertices() { return m_vVertices; }
    const std::vector<OrlVec3>& Moves() const { return m_vMoves; }
    const std::vector<OrlMatrix3>& Rotations() const { return m_vRotations; }
    const std::vector<OrlVec2>& CustomVertices() const { return m_vCustom; }
    const std::vector<std::uint8_t>& DeletedFlags() const { return m_vDeleted; }
    const std::vector<SVertex>& Vertices() const { return m_vVertices; }
    // Marks the editor as holding edits that go into the document.
    void SetEdited() { m_bEdited = true; }

private:
    // Copies every skin vertex position into the vertex records.
    void CopyVertexData();
    // Rebuilds the base frames from the bound skin's tangents, binormals and normals, orthonormalised.
    void CacheVertexOrientations();
    // The characteristic edge length of the bound skin from ten sampled triangles.
    void ComputeMeshScale();
    // Every wire colour dark, every dot colour light, sized to the vertex records.
    void ResetColours();
    // The soft weights of the unselected vertices near the selected ones (indices in vSelected).
    void SpreadSoftWeights(const std::vector<unsigned int>& vSelected, float fRadius, EFalloff eFalloff);
    // The attribute listing of vertex uiIndex as the skin holds it.
    std::string VertexListing(unsigned int uiIndex) const;

    CNode* m_pNode = nullptr;
    CSkin* m_pSkin = nullptr;
    std::vector<SVertex> m_vVertices;
    std::vector<OrlVec3> m_vWireColours;
    std::vector<OrlVec3> m_vDotColours;
    std::vector<OrlVec3> m_vMoves;
    std::vector<OrlMatrix3> m_vRotations;
    std::vector<OrlVec2> m_vCustom;
    std::vector<std::uint8_t> m_vDeleted;
    // The drag in progress, not yet captured into the stored edits: a world-space move and an axis and
    // angle (degrees) rotation.
    OrlVec3 m_vecLiveMove{0.0f, 0.0f, 0.0f};
    OrlVec4 m_vecLiveRotation{0.0f, 0.0f, 0.0f, 0.0f};
    unsigned int m_uiSelectedCount = 0;
    // The skin's vertex count at the last full binding; 0 before any.
    unsigned int m_uiLastCount = 0;
    bool m_bTransformGuard = false;
    float m_fFalloffDistance = 0.0f;
    OrlVec3 m_vecSelectionCentre{0.0f, 0.0f, 0.0f};
    float m_fMeshScale = 1.0f;
    bool m_bSoftSelection = true;
    std::string m_strTitle;
    std::string m_strValues;
    std::vector<OrlMatrix3> m_vOrientations;
    // What one overlay frame hands GL, kept between frames so that drawing allocates nothing: the
    // positions packed tightly, the clip coordinates (x, y, w) that decide each triangle's facing, the
    // kept triangles, the wire and point index lists, and a stamp per vertex for the point list.
    struct SDrawLists
    {
        std::vector<OrlVec3> m_vPositions;
        std::vector<float> m_vClip;
        std::vector<unsigned int> m_vTriangles;
        std::vector<unsigned int> m_vLines;
        std::vector<unsigned int> m_vPoints;
        std::vector<unsigned int> m_vStamps;
        unsigned int m_uiStamp = 0;
    };
    mutable SDrawLists m_sDrawLists;
    int m_nSkinIndex = 0;
    int m_nLod = 0;
    bool m_bEdited = false;
};
