#pragma once
// CGeneratorList: a persistent set of generator identifiers, kept by the objects that act on chosen
// generators (force objects). It stores identifiers, never addresses, so it stays valid when generators
// are deleted and made again by undo or loading; identifiers that no longer name a generator are
// dropped the next time the list is resolved.
//
// Generators belong to the model layer above this folder: the list resolves identifiers through a
// lookup that the model installs (SetLookup), which finds a model's generator by identifier in the
// model's generator order, tells a generator's identifier and selects a generator.
//
// Threading: GUI thread only.

#include "framework/OrlGuid.h"

#include <cstdint>
#include <set>
#include <vector>

class CGenerator;
class CTreeModel;
class OrlXMLInterface;

class CGeneratorList
{
public:
    // What the model layer answers for the list.
    struct SLookup
    {
        // The model's first generator, in model order, with the identifier; null when none.
        CGenerator* (*m_pFind)(const CTreeModel* pModel, const ORL_GUID& cGuid) = nullptr;
        const ORL_GUID& (*m_pGuidOf)(const CGenerator* pGenerator) = nullptr;
        void (*m_pSelect)(CGenerator* pGenerator) = nullptr;
    };
    // Installs the lookup every list uses; the model does it when a model is made.
    static void SetLookup(const SLookup& sLookup);

    void SetTreeModel(CTreeModel* pModel) { m_pTreeModel = pModel; }

    // Adds or removes the generator's identifier (no change when present or absent; null does nothing).
    void Add(const CGenerator* pGenerator);
    void Remove(const CGenerator* pGenerator);
    std::uint64_t Count() const { return m_setGuids.size(); }
    void Clear() { m_setGuids.clear(); }
    const std::set<ORL_GUID>& GetGuids() const { return m_setGuids; }

    // Writes "Generators" with one "Generator" per identifier, in identifier order, each with its child
    // "guid" (Base64), at the cursor, which is left where it was.
    void Save(OrlXMLInterface* pXml) const;
    // Adds the identifiers stored under the cursor's "Generators" (the set is not emptied first); a
    // "guid" that is not 16 bytes of Base64 adds nothing.
    void Load(OrlXMLInterface* pXml);

    // Adds the generators that the identifiers name to the output (not emptied first), the list variant
    // in identifier order, and drops the identifiers that name no generator any more.
    void GetGenerators(std::set<CGenerator*>& setGenerators);
    void GetGenerators(std::vector<CGenerator*>& vGenerators);
    // Selects every generator of the list.
    void SelectAll();
    // Removes those identifiers.
    void Purge(const std::vector<ORL_GUID>& vGuids);

private:
    template <typename Fn>
    void Resolve(Fn fnFound);

    CTreeModel* m_pTreeModel = nullptr;
    std::set<ORL_GUID> m_setGuids;
};
