/*
 * Collects the tree information by looking up a fixed table of fields in the start node's map, and
 * reduces the unit options to one index; nothing is kept between calls.
 */
#include "export/core/ExportSceneInfo.h"

#include "framework/CAppPreferences.h"
#include "framework/OrlSysApp.h"
#include "geometry/SExportOptions.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

std::vector<std::pair<std::string, std::string>> ExportTreeInformation(const CTreeModel* pModel)
{
    struct SField
    {
        const char* m_pszField;
        const char* m_pszDialogKey;
    };
    // The loop below appends in row order, so moving a row changes the order of the returned
    // pairs.
    static const SField c_asFields[] = {{"Names", "Names"},
                                        {"ScientificNames", "ScientificNames"},
                                        {"SpeciesCategories", "SpeciesCategories"},
                                        {"FileCategories", "ModelCategories"},
                                        {"Biome", "Biome"},
                                        {"Size", "Height"},
                                        {"Tags", "Tags"},
                                        {"Description", "Description"}};
    std::vector<std::pair<std::string, std::string>> vInfo;
    // The cast also gives null for a start node of another type, which then counts as having no
    // information.
    const auto* pStart =
        pModel != nullptr ? dynamic_cast<const CStartNode*>(pModel->GetStartNode()) : nullptr;
    if (pStart == nullptr)
        return vInfo;
    const auto& mapInfo = pStart->m_mapTreeInfo;
    for (const SField& sField : c_asFields)
    {
        // The dialog's key wins: with "Height" = "12" and "Size" = "10" the result is ("Size",
        // "12"). An empty value still counts as found.
        auto it = mapInfo.find(sField.m_pszDialogKey);
        if (it == mapInfo.end())
            it = mapInfo.find(sField.m_pszField);
        if (it != mapInfo.end())
            vInfo.emplace_back(sField.m_pszField, it->second);
    }
    return vInfo;
}

int ExportUnitIndex(int nConvertUnit, float fManHeight)
{
    // Conversion values stand one above the unit indices: 3 gives 2, centimetre.
    if (nConvertUnit != SExportOptions::CONVERT_UNIT_NONE)
        return nConvertUnit - 1;
    // The enumerator is used unmapped, so its numbering must match the unit indices.
    return static_cast<int>(CAppPreferences::HeightFtoE(fManHeight));
}

float ExportManHeight()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetManHeight() : 6.0f;
}
