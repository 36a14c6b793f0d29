/*
 * Builds the compiler tool's settings as one string, appended from start to end in document order,
 * so each opening tag has to be closed by a later literal. Property writes the single settings,
 * and the two name functions derive the atlas and tree names from the document path.
 */
#include "ui/shell/CompilerSettings.h"

#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlString.h"

#include <algorithm>

namespace
{
constexpr const char* c_szSeparators = "/\\";

// Only the value is escaped; names are written as they are and must already be valid attribute
// text.
std::string Property(const std::string& strName, const std::string& strValue)
{
    return "<Property Name=\"" + strName + "\" Value=\"" + OrlFastXMLWriter::EscapeXMLChars(strValue) +
           "\"/>";
}
} // namespace

std::string CompilerAtlasName(const std::string& strDocument)
{
    // The folder is removed first, so a dot in it does not end the name: "v1.2/oak.dvm" gives
    // "oak_Atlas". A name without a dot is kept whole, because substr accepts npos as a length.
    const std::string strName = OrlNoPath(strDocument, c_szSeparators);
    return strName.substr(0, strName.find('.')) + "_Atlas";
}

std::string CompilerTreeName(const std::string& strDocument)
{
    return OrlNoExtension(OrlNoPath(strDocument, c_szSeparators), '.');
}

std::string CompilerSettingsText(const SCompilerSettings& sSettings)
{
    // A copy, because the tool is given the path with forward slashes: "trees\oak.dvm" is written
    // as "trees/oak.dvm".
    std::string strDocument = sSettings.m_strDocument;
    std::replace(strDocument.begin(), strDocument.end(), '\\', '/');
    std::string strText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<DravolithCompiler VersionMajor=\"6\" VersionMinor=\"3\">"
                          "<General>";
    strText += Property("General:Output directory", "*" + sSettings.m_strOutputFolder);
    strText += "</General>"
               "<Textures>";
    strText += Property("Default:File type", "9");
    strText += "</Textures>"
               "<Compile>";
    strText += Property("Platforms:DirectX 9", "false");
    strText += Property("Effects:Flip texcoords", "true");
    strText += Property("Effects:Enable wind", "true");
    strText += Property("Shader Types:3D", "false");
    strText += Property("Shader Types:Billboard", "false");
    strText += Property("Shader Compilation:Material merging", "6");
    strText += "</Compile>"
               "<Atlases Count=\"1\">"
               "<Atlas Name=\"" +
               OrlFastXMLWriter::EscapeXMLChars(CompilerAtlasName(sSettings.m_strDocument)) + "\">";
    strText += Property("Layout:Billboards:Atlas size", std::to_string(sSettings.m_nBillboardAtlasSize));
    strText += "<Trees Count=\"1\">"
               "<Tree Name=\"" +
               OrlFastXMLWriter::EscapeXMLChars(CompilerTreeName(sSettings.m_strDocument)) + "\">";
    strText += Property("Tree:Filename", "*" + strDocument);
    strText += Property("Billboards:Number", sSettings.m_bBillboards ? "8" : "0");
    // Independent of m_bBillboards: the horizontal billboard can be included while the number
    // above is 0.
    if (sSettings.m_bHorizontalBillboard)
    {
        strText += Property("Billboards:Horizontal:Include", "true");
        strText += Property("Billboards:Horizontal:Height", "0.5");
    }
    strText += "</Tree></Trees></Atlas></Atlases></DravolithCompiler>";
    return strText;
}
