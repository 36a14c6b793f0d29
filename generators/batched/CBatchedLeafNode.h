#pragma once
// CBatchedLeafNode: the node kind of the "BatchedLeaf" generator, which places leaves drawn in batches. So far the kind
// carries its identity and the property records that the upgrade of older generators reads or writes;
// it builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CBatchedLeafNode : public TIdentityNodeKind<CBatchedLeafNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BatchedLeaf".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
    // "Batched leaf".
    std::string GetGeneratorName() const override;
};
