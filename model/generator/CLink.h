#pragma once
// CLink: joins a parent generator (its source) to a child generator (its target); the target places its
// nodes on the nodes that the source generates. A link owns neither generator and neither generator
// knows its links: the model's list of links is the only index of the generator graph. The link's name
// is made from the names of its ends when an end is set. Links are created through the object factory
// (CObjectManager::NewLink), which keeps one incoming link per generator.
//
// Threading: GUI thread; the compute only reads the ends.

#include "framework/OrlInput.h"
#include "model/base/CDravolithBaseObject.h"

#include <string>

class CGenerator;
class CTreeModel;

class CLink : public OrlInput, public CDravolithBaseObject
{
public:
    // pModel is the model the link belongs to; both ends start null and the name empty.
    explicit CLink(CTreeModel* pModel);
    ~CLink() override;
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    // The deletion notice, sent before the link is destroyed: the target loses all its generated nodes,
    // the source's nodes are marked dirty so that the next compute rebuilds them.
    void OnDelete() override;
    // The class identifier de 91 f5 91 54 01 57 4c 87 38 c8 59 91 19 90 4f, byte for byte.
    ORL_GUID GetClassID() const override;
    // "Link".
    std::string GetType() const override;
    // A link has no derived values: the display object's behaviour.
    void Calculate() override;
    // A link has no property descriptions of its own.
    std::string GetPropertyDescription(const OrlProperty* pProperty) const override;
    // Both bases ask this question with the same default; one answer serves both.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;

    // Store an end (null allowed) and rebuild the name.
    virtual void SetSourceGenerator(CGenerator* pSource);
    virtual void SetTargetGenerator(CGenerator* pTarget);
    virtual CGenerator* GetSourceGenerator() const { return m_pSourceGenerator; }
    virtual CGenerator* GetTargetGenerator() const { return m_pTargetGenerator; }

    // The name becomes "<source name>->" followed by the target's name; an absent end adds nothing
    // ("" with no ends, "A->" with only a source, "B" with only a target).
    void MakeName();

    CTreeModel* GetModel() const { return m_pModel; }

private:
    CGenerator* m_pSourceGenerator = nullptr;
    CGenerator* m_pTargetGenerator = nullptr;
    CTreeModel* m_pModel;
};
