/*
 * Copies one field of an options record into its option property, picking the type by which member
 * pointer of the option's SOptionField is set: text first, then bool, then int, and float when
 * none of those is.
 */
#include "ui/export/CCombinedExportDialogFields.h"

void PushField(OrlProperty* pProperty, const SExportOptions& sOptions, int i, bool bButton)
{
    const SOptionField& sField = OptionField(i);
    OrlVariant cValue;
    if (sField.m_pText != nullptr)
    {
        const std::string& strText = sOptions.*sField.m_pText;
        if (pProperty->IsEnumerated())
        {
            int nValue = 0;
            if (pProperty->GetValueForEnumerationString(strText, nValue))
                pProperty->SetAsInt(nValue);
        }
        else
        {
            pProperty->SetAsString(strText);
        }
        return;
    }
    if (bButton)
        return;
    // The float case has no test of its own, so a field without the other three pointers must have
    // m_pFloat set.
    if (sField.m_pBool != nullptr)
        cValue = static_cast<bool>(sOptions.*sField.m_pBool);
    else if (sField.m_pInt != nullptr)
        cValue = static_cast<int>(sOptions.*sField.m_pInt);
    else
        cValue = static_cast<float>(sOptions.*sField.m_pFloat);
    pProperty->SetAsVariant(cValue);
}
