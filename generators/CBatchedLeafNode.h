#pragma once
// CBatchedLeafNode: the node kind of the "BatchedLeaf" generator, which places leaves drawn in batches. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CBatchedLeafNode : public TIdentityNodeKind<CBatchedLeafNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BatchedLeaf".
    static const char* TypeName();
    // "Batched leaf".
    std::string GetGeneratorName() const override;
};
