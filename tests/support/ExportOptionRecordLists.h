#pragma once
// The lists of the export record's enumerated options, by their texts, as a dialog offers them: for
// reading options files in tests and fuzz targets without a dialog.

#include "export/core/ExportOptionsFile.h"
#include "geometry/SExportOptions.h"

#include <string>

namespace dvtest
{
class CExportOptionRecordLists : public IExportOptionLists
{
public:
    bool IsList(int nOption) const override
    {
        return SExportOptions::GetEnumTextCount(static_cast<SExportOptions::EExportProperties>(nOption)) > 0;
    }
    bool EntryValue(int nOption, const std::string& strName, int& nValue) const override
    {
        const auto eOption = static_cast<SExportOptions::EExportProperties>(nOption);
        for (int i = 0; i < SExportOptions::GetEnumTextCount(eOption); ++i)
        {
            if (strName == SExportOptions::GetEnumText(eOption, i))
            {
                nValue = i;
                return true;
            }
        }
        return false;
    }
};
} // namespace dvtest
