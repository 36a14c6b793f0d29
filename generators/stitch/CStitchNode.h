#pragma once
// CStitchNode: the node kind of the "Stitch" generator, which stitches meshes of other generators together. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CStitchNode : public TIdentityNodeKind<CStitchNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Stitch".
    static const char* TypeName();
    // Its nodes are always written to documents: they cannot be regenerated.
    bool ForceNodeSaves() const override;
};
