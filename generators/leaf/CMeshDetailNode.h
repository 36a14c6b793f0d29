#pragma once
// CMeshDetailNode: the node kind of the "MeshDetail" generator, which places detail meshes on a surface. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CMeshDetailNode : public TIdentityNodeKind<CMeshDetailNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "MeshDetail".
    static const char* TypeName();
    // "Mesh detail".
    std::string GetGeneratorName() const override;
};
