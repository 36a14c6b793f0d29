#pragma once
// The export options record's fields by option index, shared by the export dialog's sources: each
// option's field is a bool, an int, a float or a text of SExportOptions.

#include "geometry/SExportOptions.h"

#include "framework/OrlProperty.h"

#include <string>

constexpr int c_nOptionCount = static_cast<int>(SExportOptions::EExportProperties::EXPORT_PROPERTY_COUNT);
// The texture-packing entry that makes a new packer.
constexpr int c_nNewTexturePacking = 999;
constexpr const char* c_pNewTexturePacking = "New texture packing...";

struct SOptionField
{
    bool SExportOptions::*m_pBool = nullptr;
    int SExportOptions::*m_pInt = nullptr;
    float SExportOptions::*m_pFloat = nullptr;
    std::string SExportOptions::*m_pText = nullptr;
};

// The field of option i (0..60).
const SOptionField& OptionField(int i);

// Sets the property to the record's field of option i unchanged (no clamping); texts of list properties
// select their entry and leave the property as it is when no entry bears them. A button takes nothing.
void PushField(OrlProperty* pProperty, const SExportOptions& sOptions, int i, bool bButton);
