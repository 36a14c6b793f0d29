#pragma once
// CLeafNode: the node kind of the "Leaf" generator, which places leaves. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CLeafNode : public TIdentityNodeKind<CLeafNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf".
    static const char* TypeName();
};
