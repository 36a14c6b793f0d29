#pragma once
// CTreeWindowEditorHooks: what the generation editor asks of a tree window (its message dialog, its
// force, collision-object and projector commands), answered for the active tree window. The main window
// installs one for the program's run.
//
// Threading: GUI thread only.

#include "ui/generationeditor/CGenerationEditor.h"

class CTreeWindowEditorHooks : public CGenerationEditor::CTreeWindowHooks
{
public:
    void PopupErrorDialog(OrlDisplaySystem* pWindow) override;
    void AddForce(OrlDisplaySystem* pWindow, int nType) override;
    // The "Generate Collision Objects" dialog over the window's model.
    void GenerateCollisionPrimitives(OrlDisplaySystem* pWindow) override;
};
