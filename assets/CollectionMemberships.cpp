/*
 * Rebuilds the membership properties in two passes. The first notes each old value and deletes its
 * property; the second creates a property per listed collection and restores the value by
 * collection identifier, so a renamed collection keeps its membership.
 */
#include "assets/CollectionMemberships.h"

#include "assets/CAssets.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

void UpdateCollectionMemberships(OrlPropertyContainer* pContainer,
                                 std::vector<SCollectionMembership>& vGroups,
                                 const std::vector<SAssetInfo>& vCollections, const std::string& strPrefix)
{
    if (!pContainer)
        return;
    std::vector<SCollectionMembership> vOld = vGroups;
    for (SCollectionMembership& cOld : vOld)
    {
        cOld.m_nSavedValue = -1;
        if (!cOld.m_pProperty)
            continue;
        cOld.m_nSavedValue = static_cast<bool>(*cOld.m_pProperty) ? 1 : 0;
        pContainer->DeleteProperty(cOld.m_pProperty);
        cOld.m_pProperty = nullptr;
    }
    vGroups.clear();

    for (const SAssetInfo& cCollection : vCollections)
    {
        OrlProperty* pProperty =
            pContainer->CreateProperty(strPrefix + cCollection.m_strName, ORL_BOOLEAN, true);
        if (!pProperty)
            continue;
        SCollectionMembership cGroup;
        cGroup.m_nId = cCollection.m_nId;
        cGroup.m_pProperty = pProperty;
        cGroup.m_nSavedValue = -1;
        // With old records 7 (on) and 9 (off) and collections 9 and 12 listed, 9 is set off, 12
        // keeps the value it was created with and 7 is gone.
        for (const SCollectionMembership& cOld : vOld)
        {
            if (cOld.m_nId == cCollection.m_nId && cOld.m_nSavedValue >= 0)
                pProperty->SetAsBool(cOld.m_nSavedValue != 0);
        }
        vGroups.push_back(cGroup);
    }
}
