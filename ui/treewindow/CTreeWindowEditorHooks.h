#pragma once
// CTreeWindowEditorHooks: what the generation editor asks of a tree window (its message dialog, its
// force, collision-object and projector menus and commands, the force icons of its menu entries),
// answered for the active tree window; a display system that is not a tree window gets nothing. The main
// window installs one for the program's run.
//
// Threading: GUI thread only.

#include "ui/generationeditor/CGenerationEditor.h"

class CTreeWindowEditorHooks : public CGenerationEditor::CTreeWindowHooks
{
public:
    void PopupErrorDialog(OrlDisplaySystem* pWindow) override;
    // The tree window's forces, collision-objects and projectors menus at the pointer.
    void ForcesMenu(OrlDisplaySystem* pWindow) override;
    void CollisionObjectsMenu(OrlDisplaySystem* pWindow) override;
    void ProjectorsMenu(OrlDisplaySystem* pWindow) override;
    void AddForceIcon(OrlDisplaySystem* pWindow, QAction& cAction, const CForceObject& cForce) override;
    void AddForce(OrlDisplaySystem* pWindow, int nType) override;
    // A geometry force of the selected generators, left where it was made.
    void AddMeshForceFromSelectedGenerators(OrlDisplaySystem* pWindow) override;
    void AddCollisionSphere(OrlDisplaySystem* pWindow) override;
    void AddCollisionCapsule(OrlDisplaySystem* pWindow) override;
    // The "Generate Collision Objects" dialog over the window's model.
    void GenerateCollisionPrimitives(OrlDisplaySystem* pWindow) override;
};
