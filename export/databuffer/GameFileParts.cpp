#include "export/databuffer/GameFileParts.h"

#include "framework/CAppPreferences.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CTreeGeometryCapture.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

namespace DravolithDataBuffer
{
void FillTreeInfo(DravolithSDK::CTreeInfoWriter& cInfo, const CTreeGeometry& cGeometry)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    cInfo.m_uiSwapYZ = sOptions.TransformSwapYZ ? 1 : 0;
    const float fManHeight =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetManHeight() : 6.0f;
    // A unit named by the option; one the options do not know is taken as metres.
    const int nUnit = sOptions.TransformConvertUnit - 1;
    if (sOptions.TransformConvertUnit == 0)
        cInfo.m_fMetersPerUnit = CAppPreferences::MetersPerUnit(CAppPreferences::HeightFtoE(fManHeight));
    else if (nUnit >= 0 && nUnit < CAppPreferences::HEIGHT_INDICATOR_COUNT)
        cInfo.m_fMetersPerUnit =
            CAppPreferences::MetersPerUnit(static_cast<CAppPreferences::EHeightIndicator>(nUnit));
    else
        cInfo.m_fMetersPerUnit = 1.0f;
    cInfo.m_vecItems.clear();
    const CTreeModel* pModel = cGeometry.GetModel();
    const CStartNode* pStart =
        pModel != nullptr ? dynamic_cast<const CStartNode*>(pModel->GetStartNode()) : nullptr;
    if (pStart == nullptr)
        return;
    for (const auto& entry : pStart->m_mapTreeInfo)
    {
        DravolithSDK::CTreeInfoItemWriter cItem;
        cItem.m_strKey = entry.first;
        cItem.m_strValue = entry.second;
        cInfo.m_vecItems.push_back(cItem);
    }
}

std::string OutputBaseName(const std::string& strPath)
{
    return ImageFileBaseName(strPath);
}
} // namespace DravolithDataBuffer
