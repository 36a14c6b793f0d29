#pragma once
// The export record's options as a dialog offers and stores them, for writing and reading options files
// in tests and fuzz targets without a dialog.

#include "export/core/ExportOptionFields.h"
#include "export/core/ExportOptionsFile.h"
#include "geometry/SExportOptions.h"

#include <QSettings>
#include <QString>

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

// Stores every keyed option of the record as the settings store writes it, enumerated options by the
// text of their first entry.
inline void StoreEveryOption(QSettings& cStore, const SExportOptions& sOptions)
{
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const auto eOption = static_cast<SExportOptions::EExportProperties>(i);
        if (!HasExportOptionKey(i))
            continue;
        const char* pKey = SExportOptions::GetPropertyKey(eOption);
        const SOptionField& sField = OptionField(i);
        if (sField.m_pBool != nullptr)
            cStore.setValue(pKey, sOptions.*sField.m_pBool);
        else if (SExportOptions::GetEnumTextCount(eOption) > 0)
            cStore.setValue(pKey, SExportOptions::GetEnumText(eOption, 0));
        else if (sField.m_pInt != nullptr)
            cStore.setValue(pKey, sOptions.*sField.m_pInt);
        else if (sField.m_pFloat != nullptr)
            cStore.setValue(pKey, static_cast<double>(sOptions.*sField.m_pFloat));
        else
            cStore.setValue(pKey, QString::fromStdString(sOptions.*sField.m_pText));
    }
}
} // namespace dvtest
