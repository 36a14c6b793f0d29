#pragma once
// CLeafMeshNode: the node kind of the "Leaf Mesh" generator, which places mesh leaves. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CLeafMeshNode : public TIdentityNodeKind<CLeafMeshNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf Mesh".
    static const char* TypeName();
    // "Leaf mesh".
    std::string GetGeneratorName() const override;
};
