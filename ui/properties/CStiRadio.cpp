#include "ui/properties/CStiRadio.h"

#include "framework/OrlProperty.h"

#include <algorithm>

CStiRadio::CStiRadio() = default;

void CStiRadio::Clear()
{
    m_iChoice = 0;
    CStiProperty::Clear();
}

QString CStiRadio::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pProperty->GetEnumerationNames(vNames, vValues);
    QString strChoice;
    if (vValues.empty())
    {
        if (m_iChoice >= 0 && static_cast<size_t>(m_iChoice) < vNames.size())
            strChoice = QString::fromStdString(vNames[static_cast<size_t>(m_iChoice)]);
    }
    else
    {
        const auto it = std::find(vValues.begin(), vValues.end(), m_iChoice);
        const size_t n = it == vValues.end() ? 0 : static_cast<size_t>(it - vValues.begin());
        if (n < vNames.size())
            strChoice = QString::fromStdString(vNames[n]);
    }
    const bool bSelected = pProperty->GetAsInt() == m_iChoice;
    return (bSelected ? QStringLiteral("(o) ") : QStringLiteral("( ) ")) + strChoice;
}
