#pragma once
// What scene formats write about the model beside its geometry: the tree information that the
// tree-information dialog edits, under the field names the formats use, and the unit a file states.

#include <string>
#include <utility>
#include <vector>

class CTreeModel;

// The tree information of the model's start node as (field, value) pairs, in the formats' field order
// "Names", "ScientificNames", "SpeciesCategories", "FileCategories", "Biome", "Size", "Tags",
// "Description". Each field is read under the dialog's key ("ModelCategories" for "FileCategories",
// "Height" for "Size", the field's own name for the others), else under the field's name; a field found
// under neither is left out. Empty without a model or start node.
std::vector<std::pair<std::string, std::string>> ExportTreeInformation(const CTreeModel* pModel);

// The unit index (0 kilometre, 1 metre, 2 centimetre, 3 mile, 4 yard, 5 foot, 6 inch) of the options'
// unit conversion, or of the man height when the conversion is "None".
int ExportUnitIndex(int nConvertUnit, float fManHeight);
// The application's man height; 6 without an application.
float ExportManHeight();
