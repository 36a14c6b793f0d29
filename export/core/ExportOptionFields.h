#pragma once
// The export options record's fields by option index (SExportOptions::EExportProperties): each option's
// field is a bool, an int, a float or a text of SExportOptions. The export dialog, its stores and the
// options files read and write the record through this table.

#include "geometry/SExportOptions.h"

#include <string>

constexpr int c_nOptionCount = static_cast<int>(SExportOptions::EExportProperties::EXPORT_PROPERTY_COUNT);

struct SOptionField
{
    bool SExportOptions::*m_pBool = nullptr;
    int SExportOptions::*m_pInt = nullptr;
    float SExportOptions::*m_pFloat = nullptr;
    std::string SExportOptions::*m_pText = nullptr;
};

// The field of option i (0 .. c_nOptionCount - 1).
const SOptionField& OptionField(int i);
