#pragma once
// CDecalNode: the node kind of the "Decal" generator, which lays decals on a surface. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CDecalNode : public TIdentityNodeKind<CDecalNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Decal".
    static const char* TypeName();
};
