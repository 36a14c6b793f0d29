#pragma once
// CBranchMeshNode: the node kind of the "BranchMesh" generator, which places a mesh as a branch. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CBranchMeshNode : public TIdentityNodeKind<CBranchMeshNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BranchMesh".
    static const char* TypeName();
    // "Mesh".
    std::string GetGeneratorName() const override;
};
