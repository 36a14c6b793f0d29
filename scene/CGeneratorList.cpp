/*
 * Edits, stores and resolves a set of generator identifiers through function pointers held in one
 * record shared by all lists. Add and Remove turn a generator into its identifier at once, while
 * Save and Load carry the raw identifier bytes through XML. Both GetGenerators variants and
 * SelectAll run through Resolve, which looks the identifiers up in the list's model and then
 * erases those it could not find. SetLookup and SetTreeModel therefore have to come before a
 * resolving call.
 */
#include "scene/CGeneratorList.h"

#include "framework/OrlXMLInterface.h"

#include <string>

namespace
{
CGeneratorList::SLookup& Lookup()
{
    static CGeneratorList::SLookup s_sLookup;
    return s_sLookup;
}

// The characters & and $ are outside the Base64 alphabet, so an absent "guid" fails to decode
// instead of adding an identifier.
const char* const c_szMissing = "&$UNKNOWN&$";
} // namespace

void CGeneratorList::SetLookup(const SLookup& sLookup)
{
    Lookup() = sLookup;
}

void CGeneratorList::Add(const CGenerator* pGenerator)
{
    if (pGenerator != nullptr && Lookup().m_pGuidOf != nullptr)
    {
        m_setGuids.insert(Lookup().m_pGuidOf(pGenerator));
    }
}

void CGeneratorList::Remove(const CGenerator* pGenerator)
{
    if (pGenerator != nullptr && Lookup().m_pGuidOf != nullptr)
    {
        m_setGuids.erase(Lookup().m_pGuidOf(pGenerator));
    }
}

void CGeneratorList::Save(OrlXMLInterface* pXml) const
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->PushPosition();
    pXml->AddAndMoveToChildNode("Generators");
    for (const ORL_GUID& cGuid : m_setGuids)
    {
        pXml->AddAndMoveToChildNode("Generator");
        // The bytes go out in memory layout and Load copies them back the same way, so the size
        // and field order of ORL_GUID are part of the stored format.
        pXml->WriteData("guid", reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID));
        pXml->MoveToParent();
    }
    pXml->PopPosition();
}

void CGeneratorList::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->PushPosition();
    if (pXml->MoveToChildNode("Generators"))
    {
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
        {
            ORL_GUID cGuid{};
            const std::string strText = pXml->ReadString("guid", c_szMissing);
            if (OrlXMLInterface::Base64DecodeExact(strText, reinterpret_cast<char*>(&cGuid),
                                                   sizeof(ORL_GUID)))
            {
                m_setGuids.insert(cGuid);
            }
        }
    }
    pXml->PopPosition();
}

template <typename Fn>
void CGeneratorList::Resolve(Fn fnFound)
{
    // Misses are collected and purged after the loop, because erasing the current element would
    // invalidate the set's iterator. Without a model or m_pFind every identifier counts as
    // missing, which empties the list.
    std::vector<ORL_GUID> vMissing;
    for (const ORL_GUID& cGuid : m_setGuids)
    {
        CGenerator* pGenerator = (Lookup().m_pFind != nullptr && m_pTreeModel != nullptr)
                                     ? Lookup().m_pFind(m_pTreeModel, cGuid)
                                     : nullptr;
        if (pGenerator != nullptr)
        {
            fnFound(pGenerator);
        }
        else
        {
            vMissing.push_back(cGuid);
        }
    }
    Purge(vMissing);
}

void CGeneratorList::GetGenerators(std::set<CGenerator*>& setGenerators)
{
    Resolve([&](CGenerator* pGenerator) { setGenerators.insert(pGenerator); });
}

void CGeneratorList::GetGenerators(std::vector<CGenerator*>& vGenerators)
{
    Resolve([&](CGenerator* pGenerator) { vGenerators.push_back(pGenerator); });
}

void CGeneratorList::SelectAll()
{
    // The pointers are gathered before the first selection, so a callback that edits this list
    // cannot disturb the walk over the set.
    std::vector<CGenerator*> vGenerators;
    GetGenerators(vGenerators);
    if (Lookup().m_pSelect == nullptr)
    {
        return;
    }
    for (CGenerator* pGenerator : vGenerators)
    {
        Lookup().m_pSelect(pGenerator);
    }
}

void CGeneratorList::Purge(const std::vector<ORL_GUID>& vGuids)
{
    for (const ORL_GUID& cGuid : vGuids)
    {
        m_setGuids.erase(cGuid);
    }
}
