#pragma once
// TNodeKind<Derived>: the base of a node kind. It answers what every kind answers the same way from the
// kind's own constants: the identity (class id, type and generator name, generator id), cloning, the
// object size, the class-wide tables and one random stream per seed. A kind derives as
//
//     class CLeafNode : public TNodeKind<CLeafNode>
//
// and supplies, as public statics:
//     static ORL_GUID ClassId();        the class identifier of its nodes
//     static ORL_GUID GeneratorGuid();  the identifier shared by its generators
//     static const char* TypeName();    its type, which is also its generator name
//     static void FillKindTables(SNodeKindTables& sTables);  its seed names, records, display order and
//                                       (when it looks records up by name) the name map; a kind
//                                       without records leaves this out
// Its own source then holds only its behaviour. A kind whose generator name differs from its type
// overrides GetGeneratorName.
//
// Threading: the tables are built on first use, by the first node of the kind to be constructed (on any
// thread; the language makes the one-time build safe) or the first call of KindTables, and are shared by
// every node of the kind afterwards. Each node owns its random streams.

#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"

#include "framework/CRandom.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The class-wide tables of one node kind. Nodes hand them out for writing (the records keep the index
// of their property), so they are the kind's, not constants.
struct SNodeKindTables
{
    std::vector<std::string> m_vSeedNames;
    std::vector<SPropertyRec> m_vPropertyRecs;
    std::vector<int> m_vPropertyOrder;
    std::map<std::string, int> m_mapPropertyRecIndices;
};

template <class Derived>
class TNodeKind : public CNode
{
public:
    ORL_GUID GetClassID() const override { return Derived::ClassId(); }
    std::string GetType() const override { return Derived::TypeName(); }
    std::string GetGeneratorName() const override { return Derived::TypeName(); }
    ORL_GUID GetGeneratorGuid() const override { return Derived::GeneratorGuid(); }

    // A new default-constructed node of the kind; nothing is copied. The caller owns it.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<Derived>(); }
    // nCount nodes as Clone makes them (through Clone, so a kind below this one that clones its own way
    // is cloned that way), each owned on its own.
    std::vector<std::unique_ptr<CNode>> CloneMultiple(unsigned int nCount) const override
    {
        std::vector<std::unique_ptr<CNode>> vNodes;
        vNodes.reserve(nCount);
        for (unsigned int i = 0; i < nCount; ++i)
        {
            vNodes.push_back(Clone());
        }
        return vNodes;
    }
    unsigned int SizeOf() const override { return static_cast<unsigned int>(sizeof(Derived)); }

    std::vector<std::string>& GetSeedNames() override { return KindTables().m_vSeedNames; }
    std::vector<SPropertyRec>& GetPropertyRecs() override { return KindTables().m_vPropertyRecs; }
    std::vector<int>& GetPropertyOrder() override { return KindTables().m_vPropertyOrder; }
    std::map<std::string, int>& GetPropertyRecIndexMap() override
    {
        return KindTables().m_mapPropertyRecIndices;
    }

    // The node's stream for seed nIndex, one per seed name of the kind; null for any other index.
    CRandom* GetRandom(int nIndex) override
    {
        if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_vRandom.size())
        {
            return nullptr;
        }
        return &m_vRandom[static_cast<std::size_t>(nIndex)];
    }
    // The tables are built once; this only makes sure that they are.
    void BuildPropertyRecs() override { KindTables(); }

    // The tables of a kind that supplies none: all empty.
    static void FillKindTables(SNodeKindTables& /*sTables*/) {}

protected:
    // Builds the kind's tables when this is its first node, then one stream per seed name, each at the
    // start of the random table until the generator seeds it.
    TNodeKind() : m_vRandom(KindTables().m_vSeedNames.size()) {}

    // The kind's tables, built by Derived::FillKindTables on first use.
    static SNodeKindTables& KindTables()
    {
        static SNodeKindTables s_sTables = MakeTables();
        return s_sTables;
    }

private:
    static SNodeKindTables MakeTables()
    {
        SNodeKindTables sTables;
        Derived::FillKindTables(sTables);
        return sTables;
    }

    std::vector<CRandom> m_vRandom;
};
