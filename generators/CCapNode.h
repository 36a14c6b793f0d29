#pragma once
// CCapNode: the node kind of the "Cap" generator, which closes the end of a branch with a mesh. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CCapNode : public TIdentityNodeKind<CCapNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Cap".
    static const char* TypeName();
};
