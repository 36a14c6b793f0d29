#pragma once
// The membership of an object (a generator, a geometry force) in the mesh collections of its model: one
// Boolean property per collection in the object's own container, rebuilt whenever the mesh list changes
// and keeping the memberships of collections that are still listed.
//
// Threading: the object's container's thread.

#include <string>
#include <vector>

class OrlProperty;
class OrlPropertyContainer;
struct SAssetInfo;

// One collection membership of an object; objects keep a vector of these.
struct SCollectionMembership
{
    // The collection: the identifier of its mesh asset; -1 while unset.
    int m_nId = -1;
    // The object's Boolean membership property; owned by the object's container, not by the record.
    OrlProperty* m_pProperty = nullptr;
    // Scratch of UpdateCollectionMemberships: the old membership value (0 or 1); -1 when none was read.
    int m_nSavedValue = -1;
};

// Deletes the old membership properties and makes one (strPrefix + the collection's name) per listed
// collection, keeping the old value of a collection listed again.
void UpdateCollectionMemberships(OrlPropertyContainer* pContainer,
                                 std::vector<SCollectionMembership>& vGroups,
                                 const std::vector<SAssetInfo>& vCollections, const std::string& strPrefix);
