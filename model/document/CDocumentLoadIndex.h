#pragma once
// CDocumentLoadIndex: the model's generators by identifier and by name, and its links by identifier and
// by target generator, for the lookups that a document read makes once per element. A walk of the model's lists
// per lookup makes a read quadratic in the number of generators; the index is built once when a read
// starts and answers each lookup in constant (identifiers) or logarithmic (names, links) time.
//
// Its answers are those of the walks: the first generator in model order that bears an identifier or a
// name (names may repeat; the first one wins), the first link in model order that bears an identifier,
// and the links into a generator in model order. The reader
// tells it of every generator it appends, every identifier and name it gives, every link it appends,
// joins or deletes; a list that changed in length behind its back (something else added or removed
// objects) makes it build itself again from the lists before it answers, so it never answers from a list
// that is gone.
//
// Threading: GUI thread only, like the document that owns it.

#include "framework/OrlGuid.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CGenerator;
class CLink;
class CTreeModel;

class CDocumentLoadIndex
{
public:
    explicit CDocumentLoadIndex(const CTreeModel& cModel);

    // The first generator of the model's list with the identifier; null when none.
    CGenerator* FindGenerator(const ORL_GUID& cGuid);
    // The generator was appended to the model's list.
    void GeneratorAppended(CGenerator* pGenerator);
    // The generator, the last of the model's list, bore cOld before it was given its present identifier.
    void GeneratorGuidChanged(CGenerator* pGenerator, const ORL_GUID& cOld);

    // The first generator of the model's list with the name; null when none.
    CGenerator* FindGeneratorNamed(const std::string& strName);
    // True when a generator of the model other than pExcept (which may be null) bears the name.
    bool IsGeneratorNameTaken(const std::string& strName, const CGenerator* pExcept);
    // The generator, one of the model's list, bore strOld before it was given its present name.
    void GeneratorRenamed(CGenerator* pGenerator, const std::string& strOld);

    // True when a link of the model other than pExcept has pTarget as its target.
    bool HasOtherLinkInto(const CGenerator* pTarget, const CLink* pExcept);
    // True when pAncestor lies above pGenerator along the links whose two ends are set (the generator
    // itself is not its own ancestor).
    bool IsAncestorOf(const CGenerator* pAncestor, const CGenerator* pGenerator);
    // The first link of the model's list with the identifier; null when none.
    CLink* FindLink(const ORL_GUID& cGuid);
    // A link was appended to the model's list, its ends not set yet.
    void LinkAppended();
    // The link, the last of the model's list, bore cOld before it was given its present identifier.
    void LinkGuidChanged(const CLink* pLink, const ORL_GUID& cOld);
    // The appended link's ends were set.
    void LinkJoined(CLink* pLink);
    // The link is about to leave the model's list (its ends as they are now).
    void LinkRemoving(const CLink* pLink);

private:
    // Builds the tables again when the model's lists no longer have the lengths they were built for (or a
    // removal left the link identifiers to be filed again).
    void Refresh();
    void BuildGenerators();
    void BuildLinks();

    // Files the generator, at its place in the model's list, under its present name.
    void FileName(CGenerator* pGenerator);

    const CTreeModel& m_cModel;
    std::unordered_map<ORL_GUID, CGenerator*, SGuidHash> m_mapGenerators;
    // The generators of each name, in model order, and each generator's place in the model's list.
    std::map<std::string, std::vector<CGenerator*>> m_mapNamed;
    std::unordered_map<const CGenerator*, std::size_t> m_mapPlaces;
    std::unordered_map<ORL_GUID, CLink*, SGuidHash> m_mapLinks;
    std::map<const CGenerator*, std::vector<CLink*>> m_mapLinksInto;
    std::size_t m_uiGenerators = 0;
    std::size_t m_uiLinks = 0;
    // A removed link stood for an identifier that a later link also bears: the link tables are built
    // again before the next answer.
    bool m_bLinksStale = false;
};
