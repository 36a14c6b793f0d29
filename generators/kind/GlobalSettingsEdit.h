#pragma once
// The buttons of the leaf kinds that take the user to settings the model holds: "Edit global settings..."
// on their lighting page leaves whatever is selected, selects the model's light (which holds the global
// lighting) and sets the property bar's filter to the light's global settings; the leaf-collision edit
// selects the model's start generator, whose page holds the leaf-collision settings.

class CNodeModelHost;
class OrlSandboxIcon;

// Leaves whatever is selected, selects pObject (when there is one), sets the property bar's filter to
// szFilter and tells the views that the selection changed: how the settings edits take the user to an
// object's page.
void SelectAloneForEditing(OrlSandboxIcon* pObject, const char* szFilter);

// Nothing while a document loads or an undo runs.
void EditGlobalSettings(CNodeModelHost* pModel);

// Deselects everything and selects the model's start generator.
void EditLeafCollision(CNodeModelHost* pModel);
