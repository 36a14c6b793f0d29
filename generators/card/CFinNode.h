#pragma once
// CFinNode: the node kind of the "Fin" generator, which grows fins along a spine. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CFinNode : public TIdentityNodeKind<CFinNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Fin".
    static const char* TypeName();
};
