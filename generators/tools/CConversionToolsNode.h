#pragma once
// CConversionToolsNode: the node kind of the "Conversion-Tools" generator, which converts a mesh into generators. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CConversionToolsNode : public TIdentityNodeKind<CConversionToolsNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Conversion-Tools".
    static const char* TypeName();
    // "Mesh converter".
    std::string GetGeneratorName() const override;
    // Its nodes are always written to documents: they cannot be regenerated.
    bool ForceNodeSaves() const override;
};
