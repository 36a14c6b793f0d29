#include "generators/stitch/CStitchNode.h"

ORL_GUID CStitchNode::ClassId()
{
    return ORL_GUID{0xA53013A2u, 0xE584u, 0x4C84u, {0x90, 0x43, 0x7D, 0xD6, 0xCB, 0x2F, 0x9F, 0x1C}};
}

ORL_GUID CStitchNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CStitchNode::TypeName()
{
    return "Stitch";
}

bool CStitchNode::ForceNodeSaves() const
{
    return true;
}
