#pragma once
// The "Edit global settings..." button that the leaf kinds offer on their lighting page: it leaves
// whatever is selected, selects the model's light (which holds the global lighting) and sets the property
// bar's filter to the light's global settings.

class CTreeModel;

// Nothing while a document loads or an undo runs.
void EditGlobalSettings(CTreeModel* pModel);
