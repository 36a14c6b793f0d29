#pragma once
// CEditHelper: the invisible display object that stands for the selected vertices while a tree window
// edits the vertices of a node, so that the ordinary transform gizmo can move and turn them. The window
// makes one, shows it in its views and gives it to the node manipulator as its vertex manipulator; the
// vertex editor places it on the selection (CVertexEditor::UpdateManipulatorTransform) and binds it to
// itself. When the gizmo moves it, the helper hands its movement since the start of the drag to the
// editor (a world move, and the rotation C * S^-1 from the start rotation S to the current C) as the
// editor's live values; the release captures them.
//
// It has translation and rotation but no scale, draws nothing, is never picked, adds nothing to the
// scene's extents (its extents are the invalid box (1, 1, 1)..(-1, -1, -1)) and records no undo entry of
// its own: the editor's "Vertex move" covers a drag. The editor is not owned (the node owns its editors).
//
// Threading: GUI thread only.

#include "geometry/CVertexEditor.h"
#include "model/base/CDravolithBaseObject.h"

#include "framework/OrlDisplayObject.h"

class CEditHelper : public OrlDisplayObject, public CDravolithBaseObject, public CVertexEditTarget
{
public:
    CEditHelper();

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Edit Helper"; }
    // With a vertex editor: the move and rotation since the start pose become the editor's live values,
    // the edited node is recomputed and the property bars refreshed on the next idle pass.
    void ObjectTransformed(bool bFromParent) override;
    bool AllowTransformUndo() const override { return false; }
    bool ContributesToSceneExtents() const override { return false; }
    bool CanDraw3D() const override { return true; }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bTranslucent*/) override
    {
    }
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }
    bool AllowHighPerformancePicking() override { return false; }
    // Asks the editor's node for the undo record "Vertex move" (when an editor is bound to a skin), then
    // records the current translation and rotation as the start pose.
    void StartManipulating() override;

    void SetEditPose(const OrlVec3& vecTranslation, const OrlVec4& vecAxisAngle) override;
    // After a drag was captured into the stored edits: the current pose becomes the start pose, so that
    // a later notice of the same pose (a rebuilt transform) hands the editor no second move.
    void KeepCurrentPoseAsStart();
    CVertexEditor* GetVertexEditor() const { return m_pVertexEditor; }
    void SetVertexEditor(CVertexEditor* pEditor) override { m_pVertexEditor = pEditor; }
    const OrlVec3& GetStartTranslation() const { return m_vecStartTranslation; }
    const OrlVec4& GetStartRotation() const { return m_vecStartRotation; }

private:
    OrlVec3 m_vecStartTranslation{0.0f, 0.0f, 0.0f};
    OrlVec4 m_vecStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    CVertexEditor* m_pVertexEditor = nullptr;
};
