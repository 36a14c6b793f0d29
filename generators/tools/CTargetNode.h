#pragma once
// CTargetNode: the node kind of the "Target" generator, which gives other generators a point to grow towards. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CTargetNode : public TIdentityNodeKind<CTargetNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Target".
    static const char* TypeName();
};
