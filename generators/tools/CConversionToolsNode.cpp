#include "generators/tools/CConversionToolsNode.h"

ORL_GUID CConversionToolsNode::ClassId()
{
    return ORL_GUID{0x8AF904BFu, 0x2488u, 0x4A4Cu, {0x98, 0x1C, 0x16, 0x11, 0x3B, 0x08, 0xFC, 0x9B}};
}

ORL_GUID CConversionToolsNode::GeneratorGuid()
{
    return ORL_GUID{0xF21BC21Cu, 0x8663u, 0x4361u, {0xA7, 0xC0, 0xDC, 0x43, 0xE5, 0x26, 0x8E, 0xB3}};
}

const char* CConversionToolsNode::TypeName()
{
    return "Conversion-Tools";
}

std::string CConversionToolsNode::GetGeneratorName() const
{
    return "Mesh converter";
}

bool CConversionToolsNode::ForceNodeSaves() const
{
    return true;
}
