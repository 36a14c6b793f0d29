#pragma once
// CKnotNode: the node kind of the "Knot" generator, which places knot meshes on a branch. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CKnotNode : public TIdentityNodeKind<CKnotNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Knot".
    static const char* TypeName();
};
