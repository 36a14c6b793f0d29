// The UV-areas file, written with the streaming writer and read with the framework's reader.
#include "ui/assets/UVAreasFile.h"

#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlXMLInterface.h"

#include <cmath>

namespace
{
// The attribute names of the corners, x and y of corner 0 to 3.
constexpr const char* c_apszCorners[8] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3"};
} // namespace

namespace dvassets
{
// The tag and attribute calls are not checked one by one; Close gives the result for the whole
// file, so success can be reported only after it.
bool WriteUVAreasFile(const std::string& strPath, const std::vector<SUVArea>& vAreas, std::string& strError)
{
    OrlFastXMLWriter cWriter;
    if (!cWriter.Open(strPath, "Dravolith UV Areas", false))
    {
        strError = cWriter.GetLastError();
        return false;
    }
    cWriter.StartTag("UVAreas");
    for (const SUVArea& sArea : vAreas)
    {
        cWriter.StartTag("UVArea");
        cWriter.WriteAttribute("Name", sArea.m_strName);
        // The index walks all eight coordinates, i / 2 picking the corner and i % 2 the axis: i =
        // 5 writes "Y2" from corner 2's y. ReadUVAreasFile walks the same way, so the two loops
        // must change together.
        for (int i = 0; i < 8; ++i)
            cWriter.WriteAttribute(c_apszCorners[i],
                                   i % 2 == 0 ? sArea.m_avecCorners[i / 2].x : sArea.m_avecCorners[i / 2].y);
        cWriter.EndTag();
    }
    cWriter.EndTag();
    if (!cWriter.Close())
    {
        strError = cWriter.GetLastError();
        return false;
    }
    strError.clear();
    return true;
}

bool ReadUVAreasFile(const std::string& strPath, std::vector<SUVArea>& vAreas, std::string& strError,
                     std::vector<std::string>& vWarnings)
{
    // Cleared before the load so that an early failure leaves no old areas behind. vWarnings is
    // not cleared; names are appended to whatever the caller passes in.
    vAreas.clear();
    OrlMasterXMLInterface cReader;
    if (!cReader.LoadDataFromFile(strPath))
    {
        strError = cReader.GetLastError().empty() ? "the file could not be read" : cReader.GetLastError();
        return false;
    }
    if (cReader.GetRootNodeName() != "UVAreas")
    {
        strError = "its root element is \"" + cReader.GetRootNodeName() + "\", not \"UVAreas\"";
        return false;
    }
    cReader.MoveToRootNode();
    // The step to the next sibling sits in the loop header, so the continue for other elements
    // still moves on.
    for (bool bMore = cReader.MoveToFirstChildNode(); bMore; bMore = cReader.MoveToNextSibling())
    {
        if (!cReader.IsNodeNamed("UVArea"))
            continue;
        // Tested before the area is read: 4096 kept areas pass, and one more "UVArea" fails the
        // whole read. Areas left out as not finite do not count.
        if (vAreas.size() == c_nMaxUVAreasInFile)
        {
            vAreas.clear();
            strError = "it holds more than " + std::to_string(c_nMaxUVAreasInFile) + " areas";
            return false;
        }
        SUVArea sArea;
        sArea.m_strName = cReader.ReadStringAttribute("Name", "Area");
        bool bFinite = true;
        for (int i = 0; i < 8; ++i)
        {
            const float fValue = cReader.ReadFloatAttribute(c_apszCorners[i], 0.0f);
            // One bad coordinate marks the whole area, and a later finite one cannot undo that.
            bFinite = bFinite && std::isfinite(fValue);
            (i % 2 == 0 ? sArea.m_avecCorners[i / 2].x : sArea.m_avecCorners[i / 2].y) = fValue;
        }
        if (bFinite)
            vAreas.push_back(sArea);
        else
            vWarnings.push_back(sArea.m_strName);
    }
    strError.clear();
    return true;
}
} // namespace dvassets
