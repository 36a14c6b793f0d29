#pragma once
// CAnchor: the scene object through which a node's anchor is edited directly in a view. A node's anchor
// is its start on its parent, held in seven of the node's common properties: an offset
// ("Common:Anchor:X", "Common:Anchor:Y", "Common:Anchor:Z") and a rotation ("Common:Anchor:Axis X",
// "Common:Anchor:Axis Y", "Common:Anchor:Axis Z", "Common:Anchor:Angle", degrees). The node applies both
// to its start frame; the anchor turns the user's moves and turns into these values through the node's
// attachment frame, so the two agree whenever the start frame equals the attachment frame.
//
// The anchor is a transform object: after synchronising (SetNode, UpdateToCurrentTransform) its
// translation is the node's start position and its rotation the node's start orientation. Every change
// made to the transform afterwards (a manipulator drag through the transform setters, a click-move, the
// "Tools:Align with look vector" button) is written back to the node's anchor properties and marks the
// node's frame dirty. A stitch node is placed by its own kind instead (CNode::AutoPosition).
//
// The view that shows anchors creates one per node (CModelViewNotices::ShowSceneAnchor), attaches it with
// SetNode and calls UpdateToCurrentTransform on it when asked to (CModelViewNotices::MarkAnchorsForUpdate).
// The anchor does not own its node: when the node is destroyed it tells the anchor (OnObjectDeletion), which
// then lets go of it and from there on does nothing until it is attached again.
//
// Threading: GUI thread only.

#include "model/base/CDravolithBaseObject.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <string>

class CNode;
class CTreeModel;
class OrlCameraDescription;
class OrlProperty;
class OrlXMLInterface;

class CAnchor : public OrlDisplayObject, public CDravolithBaseObject
{
public:
    // Named "Anchor", with the align button and the translation and rotation properties (no scale); a
    // new identifier; an inverted (empty) extents box. The model is not used. No node is attached.
    explicit CAnchor(CTreeModel* pModel);
    // Leaves the node's list of anchors.
    ~CAnchor() override;
    CAnchor(const CAnchor&) = delete;
    CAnchor& operator=(const CAnchor&) = delete;

    // Framework hooks.
    // When the deleted object is the attached node (its destruction sends this), the anchor lets go of
    // it; other objects change nothing.
    void OnObjectDeletion(OrlBase* pDeleted) override;
    void InitOpenGL() override;
    void DestroyOpenGL() override;
    ORL_GUID GetClassID() const override;
    // "Anchor".
    std::string GetType() const override;
    // The identifier as the child element "guidID" (16 bytes, Base64).
    void Save(OrlXMLInterface* pXml) override;
    // Reads "guidID" back; a missing or empty element keeps the identifier, one that does not decode to
    // 16 bytes keeps it too, with a warning.
    void Load(OrlXMLInterface* pXml) override;
    // An edit of the anchor's own properties marks the node's frame dirty (and, for a stitch node, its
    // parent's).
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    // True for every property; one answer serves both bases.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Writes the transform back to the node (see WriteTransformToNode) unless bFromParent is set, no
    // node is attached or the anchor is being synchronised; then passes the notice on.
    void ObjectTransformed(bool bFromParent) override;
    bool ContributesToSceneExtents() const override;
    bool CanDraw3D() const override;
    // Draws nothing of its own.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    bool AllowHighPerformancePicking() override;
    bool AddToFront() override;
    bool IsFakingParent() const override;
    // The scene-helper transform of the node's parent (identity without a node or parent), so that the
    // anchor's translation and rotation are expressed in that parent's scene-helper space.
    OrlMatrix4 GetParentTransform() const override;
    // A point picked in the view: a stitch node places itself (TranslateStitchToPoint); otherwise the
    // node's start turns toward the point (bRotate) or moves to it. Nothing without a node.
    void ReactToClickMove(const OrlVec3& vecPoint, const OrlVec3& vecDirection, bool bRotate,
                          OrlDisplayObject* pObject, OrlLine& cLine) override;

    // Attaches the anchor to the node and synchronises it; the anchor leaves any node it was attached
    // to. The node is not owned and must outlive the attachment or tell the anchor when it goes (its
    // destruction does). Null detaches the anchor, with a warning.
    void SetNode(CNode* pNode);
    CNode* GetNode() const { return m_pNode; }
    // Synchronises again with the attached node; nothing without one.
    void UpdateToCurrentTransform();

    // Hands the point and the view's look vector to a stitch node (CNode::AutoPosition); nothing for
    // other nodes.
    void TranslateStitchToPoint(const OrlVec3& vecPoint);
    // Moves the node's start to the point by changing its anchor offset, and asks the active view to
    // re-synchronise its anchors.
    void TranslateToPoint(const OrlVec3& vecPoint);
    // Turns the node's start so that its Z axis points at the point by changing its anchor rotation, and
    // asks the active view to re-synchronise its anchors.
    void RotateToPoint(const OrlVec3& vecPoint);
    // Turns the anchor by the smallest rotation that points its Z axis back along the view's look
    // vector; the new rotation is written to the node.
    void AlignToLookVector();
    // Place and orient the anchor by a position and a Z direction given in model space. Nothing without
    // a node or when the node has no parent.
    void SetGlobalPos(const OrlVec3& vecPosition);
    void SetGlobalOrientation(const OrlVec3& vecZ);

    const ORL_GUID& GetAnchorGuid() const { return m_cAnchorGuid; }

private:
    // The synchronisation: start position, attachment frame and anchor offset from the node, then the
    // anchor's translation and rotation, none of it written back.
    void Synchronise();
    // The anchor's translation since the last synchronisation, in that moment's attachment frame, added
    // to the anchor offset of that moment; its rotation in the attachment frame.
    void WriteTransformToNode();
    // The node's anchor offset properties now; 0 for one that is missing.
    void ReadAnchorOffset(float afOffset[3]) const;
    // Writes base + F^-1 * d to the node's anchor offset properties that exist.
    void WriteAnchorOffset(const float afBase[3], const OrlMatrix3& matFrame, const OrlVec3& vecDelta);
    // Writes a rotation given in model space, taken into the frame, to the node's anchor rotation
    // properties that exist; with bSnap axis components below 1e-7 in magnitude become 0.
    void WriteAnchorRotation(const OrlMatrix3& matFrame, const OrlMatrix3& matRotation, bool bSnap);
    // Reads one of the written properties, so that the node records the written values as its edits
    // before its frame is recomputed.
    void FlushNodeProperties();
    // MarkFrameAsDirty on the node and, for a stitch node, on its parent.
    void MarkNodeFrameDirty();
    // The scene-helper transform of the node's parent, or its inverse; false, with the identity,
    // without a node or parent.
    bool GetParentSceneTransform(OrlMatrix4& matParent, bool bInverse) const;
    // Lets go of the node: leaves its list of anchors.
    void DetachFromNode();

    // "Tools:Align with look vector"; owned by the container.
    OrlProperty* m_pAlignButton = nullptr;
    ORL_GUID m_cAnchorGuid;
    CNode* m_pNode = nullptr;
    // The node's start position, attachment frame and anchor offset at the last synchronisation.
    OrlVec3 m_vecStartPosition{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matAttachmentFrame{true};
    float m_afAnchorOffset[3] = {0.0f, 0.0f, 0.0f};
    // Set while synchronising, so that the anchor's own transform changes are not written back.
    bool m_bUpdating = false;
};
