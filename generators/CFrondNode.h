#pragma once
// CFrondNode: the node kind of the "Frond" generator, which builds fronds along a spine. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CFrondNode : public TIdentityNodeKind<CFrondNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Frond".
    static const char* TypeName();
};
