#pragma once
// The export dialog's side of the options record's fields (export/core/ExportOptionFields): pushing a
// record's field into its option property, and the texture-packing entry that makes a new packer.

#include "export/core/ExportOptionFields.h"

#include "framework/OrlProperty.h"

// The texture-packing entry that makes a new packer.
constexpr int c_nNewTexturePacking = 999;
constexpr const char* c_pNewTexturePacking = "New texture packing...";

// Sets the property to the record's field of option i unchanged (no clamping); texts of list properties
// select their entry and leave the property as it is when no entry bears them. A button takes nothing.
void PushField(OrlProperty* pProperty, const SExportOptions& sOptions, int i, bool bButton);
