// The header blocks of a model document: statistics, tree information, the core collision objects and
// the settings blocks that the document reads back (collision generation, draw flags, quick-save
// settings).

#include "model/document/CTreeDocument.h"

#include "model/tree/CStartNode.h"

#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
// The geometry kinds of the model statistics whose primitives a document counts.
constexpr int c_anCountedKinds[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 15, 18};

// The draw flags of a "DrawFlags8" block without its value.
constexpr int c_nDefaultDrawFlags = 6687;

// The text of a missing quick-save attribute.
const char* const c_szMissing = "@@@";

// Adds strName as a child of the current element and returns the cursor to that element, so a
// caller can go on writing to the object it is in the middle of.
void WritePoint(OrlXMLInterface* pXml, const std::string& strName, const OrlVec3& vecPoint)
{
    pXml->AddAndMoveToChildNode(strName);
    pXml->WriteFloatAttribute("X", vecPoint.x);
    pXml->WriteFloatAttribute("Y", vecPoint.y);
    pXml->WriteFloatAttribute("Z", vecPoint.z);
    pXml->MoveToParent();
}

// Moves to the root's child strBlock for reading; false (the cursor unmoved) when there is none.
bool MoveToBlock(OrlXMLInterface* pXml, const std::string& strBlock)
{
    // The position is saved before the jump to the root, so a failed search can put the cursor
    // back. On success the saved position stays on the stack, and the caller has to call
    // PopPosition once it has read the block.
    pXml->PushPosition();
    pXml->MoveToRootNode();
    if (pXml->MoveToChildNode(strBlock))
    {
        return true;
    }
    pXml->PopPosition();
    return false;
}
} // namespace

// Adds up the polygons of the listed kinds, so kinds left out of the list, such as 2 or 11 to 14,
// do not reach the total. The geometry forces are added and the leaf polygons removed by collision
// subtracted last. The sum is signed and 64 bits wide because it can pass the range of an int, and
// the subtraction may take it below zero; both callers allow for that.
long long CTreeDocument::ComputeTotalTriangles() const
{
    const CTreeModel::SStats& sStats = m_cModel.m_sStats;
    long long nTotal = 0;
    for (int nKind : c_anCountedKinds)
    {
        nTotal += sStats.m_auiPolygons[nKind];
    }
    nTotal += sStats.m_uiGeometryForcePolygons;
    nTotal -= m_cModel.GetNumBatchedLeafPolysRemovedByCollision();
    return nTotal;
}

// Shortens a count to a whole number with a unit. Each unit starts just above 85 percent of its
// size: 850000 is still "850k", while 850001 gives 0.850001 and rounds up to "1M". In the same way
// 850 stays "850" and 851 becomes "1k". The limits are tested from the largest down, so the first
// match is the right unit.
std::string CTreeDocument::AbbreviatePolygons(long long nTotal)
{
    std::string strSign;
    double dMagnitude = static_cast<double>(nTotal);
    // The sign is set aside because the limits compare magnitudes; -1200 becomes "-1k". Without
    // this every negative total would fall through to the last line and be printed in full.
    if (nTotal < 0)
    {
        strSign = "-";
        dMagnitude = -dMagnitude;
    }
    const auto Format = [&](double dQuotient, const char* szUnit)
    {
        char szText[64];
        // Rounding comes before printing so that halves go away from zero: 2500 gives 2.5, then 3
        // and "3k". With "%.f" alone an exact half would follow the rounding mode of the C
        // library.
        std::snprintf(szText, sizeof(szText), "%.f%s", std::round(dQuotient), szUnit);
        return strSign + szText;
    };
    if (dMagnitude > 850000000.0)
    {
        return Format(dMagnitude / 1000000000.0, "B");
    }
    if (dMagnitude > 850000.0)
    {
        return Format(dMagnitude / 1000000.0, "M");
    }
    if (dMagnitude > 850.0)
    {
        return Format(dMagnitude / 1000.0, "k");
    }
    return Format(dMagnitude, "");
}

void CTreeDocument::SaveStats(OrlXMLInterface* pXml)
{
    pXml->AddAndMoveToChildNode("Statistics");
    // Documents keep an integer: a total past its range is held at the nearest end.
    const long long nTotal = ComputeTotalTriangles();
    // The limits are applied in 64 bits, before the cast: 3000000000 is written as 2147483647.
    // SaveTreeInfo writes the same total without this limit.
    const long long nHeld = std::max<long long>(std::min<long long>(nTotal, INT32_MAX), INT32_MIN);
    pXml->WriteInt("TotalTriangles", static_cast<int>(nHeld));
    const OrlBox3& cBox = m_cModel.m_sStats.m_cExtents;
    pXml->AddAndMoveToChildNode("Bounds");
    pXml->WriteFloatAttribute("MinX", cBox.m_vecMin.x);
    pXml->WriteFloatAttribute("MinY", cBox.m_vecMin.y);
    pXml->WriteFloatAttribute("MinZ", cBox.m_vecMin.z);
    pXml->WriteFloatAttribute("MaxX", cBox.m_vecMax.x);
    pXml->WriteFloatAttribute("MaxY", cBox.m_vecMax.y);
    pXml->WriteFloatAttribute("MaxZ", cBox.m_vecMax.z);
    pXml->MoveToParent();
    pXml->MoveToParent();
}

// Works on a copy of the start node's entries, so saving does not change the node. The computed
// entries are set after the copy and replace stored ones with the same key. A start node that is
// null or of another type leaves the copy empty, and just the computed entries are written.
void CTreeDocument::SaveTreeInfo(OrlXMLInterface* pXml)
{
    std::map<std::string, std::string> mapInfo;
    if (const auto* pStart = dynamic_cast<const CStartNode*>(m_cModel.GetStartNode()))
    {
        mapInfo = pStart->m_mapTreeInfo;
    }
    const long long nTotal = ComputeTotalTriangles();
    mapInfo["PolygonsAccurate"] = std::to_string(nTotal);
    mapInfo["Polygons"] = AbbreviatePolygons(nTotal);
    std::string strTitle = std::string(" Zerodar ") + VersionString();
    // Cuts trailing blanks only, which matters when the version text is empty or ends in one; the
    // leading space stays part of the stored value.
    strTitle.erase(strTitle.find_last_not_of(" \t\r\n") + 1);
    mapInfo["Zerodar"] = strTitle;
    // Takes the current day at each save, so an unchanged model saved on two days differs in this
    // entry.
    mapInfo["Date"] = QDate::currentDate().toString(Qt::TextDate).toStdString();

    pXml->AddAndMoveToChildNode("TreeInfo");
    // The map is sorted by key, so the items come out in the same order at every save.
    for (const auto& sEntry : mapInfo)
    {
        pXml->AddAndMoveToChildNode("Item");
        pXml->WriteStringAttribute("Key", sEntry.first);
        pXml->WriteStringAttribute("Value", sEntry.second);
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

void CTreeDocument::SaveCoreCollisionObjects(OrlXMLInterface* pXml)
{
    pXml->AddAndMoveToChildNode("CoreCollisionObjects");
    // The element name carries the shape. A sphere gets no second position, and empty user data is
    // left out, so a reader has to accept both as absent.
    for (CCollisionObject* pObject : m_cModel.GetCollisionObjects())
    {
        // Declared inside the loop so that every object starts from fresh values and nothing of
        // the previous one can be written for it.
        OrlVec3 vecPosition;
        OrlVec3 vecPosition2;
        float fRadius = 0.0f;
        bool bCapsule = false;
        std::string strUserData;
        pObject->GetInfo(vecPosition, fRadius, bCapsule, vecPosition2, strUserData);
        pXml->AddAndMoveToChildNode(bCapsule ? "Capsule" : "Sphere");
        WritePoint(pXml, "Position", vecPosition);
        if (bCapsule)
        {
            WritePoint(pXml, "Position2", vecPosition2);
        }
        pXml->WriteFloat("Radius", fRadius);
        if (!strUserData.empty())
        {
            pXml->WriteString("UserData", strUserData);
        }
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

// Handles both directions, so a new setting needs a line in each half under the same name. Returns
// true when the block was written, or was found and read; a document without the block leaves the
// parameters alone and gives false.
bool CTreeDocument::SaveLoadGenerateCollisionDialog(OrlXMLInterface* pXml, bool bSave)
{
    CTreeModel::SCollisionParams& sParams = m_cModel.m_sCollisionParams;
    if (bSave)
    {
        pXml->AddAndMoveToChildNode("GenerateCollisionDialog8");
        pXml->WriteBool("ClearExisting", sParams.m_bClearExisting);
        pXml->WriteBool("Capsules", sParams.m_bCapsules);
        pXml->WriteInt("BranchCapsules", sParams.m_nBranchCapsules);
        pXml->WriteFloat("EncompassPercentage", sParams.m_fEncompassPercentage);
        pXml->WriteBool("Spheres", sParams.m_bSpheres);
        pXml->WriteInt("LeafSpheres", sParams.m_nLeafSpheres);
        pXml->WriteFloat("LeafEncompassPercentage", sParams.m_fLeafEncompassPercentage);
        pXml->WriteBool("SphereLeaves", sParams.m_bSphereLeaves);
        pXml->WriteBool("SphereForces", sParams.m_bSphereForces);
        pXml->WriteBool("SphereZones", sParams.m_bSphereZones);
        pXml->MoveToParent();
        return true;
    }
    if (!MoveToBlock(pXml, "GenerateCollisionDialog8"))
    {
        return false;
    }
    // Each current value is passed as the default, so a setting missing from the block keeps what
    // the model already has.
    sParams.m_bClearExisting = pXml->ReadBool("ClearExisting", sParams.m_bClearExisting);
    sParams.m_bCapsules = pXml->ReadBool("Capsules", sParams.m_bCapsules);
    sParams.m_nBranchCapsules = pXml->ReadInt("BranchCapsules", sParams.m_nBranchCapsules);
    sParams.m_fEncompassPercentage = pXml->ReadFloat("EncompassPercentage", sParams.m_fEncompassPercentage);
    sParams.m_bSpheres = pXml->ReadBool("Spheres", sParams.m_bSpheres);
    sParams.m_nLeafSpheres = pXml->ReadInt("LeafSpheres", sParams.m_nLeafSpheres);
    sParams.m_fLeafEncompassPercentage =
        pXml->ReadFloat("LeafEncompassPercentage", sParams.m_fLeafEncompassPercentage);
    sParams.m_bSphereLeaves = pXml->ReadBool("SphereLeaves", sParams.m_bSphereLeaves);
    sParams.m_bSphereForces = pXml->ReadBool("SphereForces", sParams.m_bSphereForces);
    sParams.m_bSphereZones = pXml->ReadBool("SphereZones", sParams.m_bSphereZones);
    // Takes back the position that MoveToBlock saved, returning the cursor to where the caller had
    // it.
    pXml->PopPosition();
    return true;
}

// The flags are a bit mask stored as a signed integer. A mask with the top bit set is written as a
// negative number, and the cast on reading restores the same bits.
bool CTreeDocument::SaveLoadDrawFlags(OrlXMLInterface* pXml, bool bSave)
{
    if (bSave)
    {
        pXml->AddAndMoveToChildNode("DrawFlags8");
        pXml->WriteInt("DrawFlags", static_cast<int>(m_cModel.GetDrawFlags()));
        pXml->MoveToParent();
        return true;
    }
    if (!MoveToBlock(pXml, "DrawFlags8"))
    {
        return false;
    }
    // Unlike the collision settings, a block without its value resets the flags to the fixed
    // default; only a missing block keeps the current ones.
    m_cModel.SetDrawFlags(static_cast<unsigned int>(pXml->ReadInt("DrawFlags", c_nDefaultDrawFlags)));
    pXml->PopPosition();
    return true;
}

bool CTreeDocument::SaveLoadQuickSave(OrlXMLInterface* pXml, bool bSave)
{
    if (bSave)
    {
        pXml->AddAndMoveToChildNode("QuickSaveSettings2");
        for (const auto& sEntry : m_mapQuickSaveSettings)
        {
            pXml->AddAndMoveToChildNode("QuickSave");
            pXml->WriteStringAttribute("Type", sEntry.first);
            pXml->WriteStringAttribute("Options", sEntry.second);
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
        return true;
    }
    if (!MoveToBlock(pXml, "QuickSaveSettings2"))
    {
        return false;
    }
    // Cleared only once the block is known to exist, so a document without it keeps the present
    // settings, while an empty block removes them all.
    m_mapQuickSaveSettings.clear();
    for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
    {
        // Elements of other names are passed over; the loop header still moves on to the next
        // sibling.
        if (pXml->GetNodeName() != "QuickSave")
        {
            continue;
        }
        const std::string strType = pXml->ReadStringAttribute("Type", c_szMissing);
        const std::string strOptions = pXml->ReadStringAttribute("Options", c_szMissing);
        // The marker tells a missing attribute from an empty one: an entry with empty options is
        // kept, one without the attribute is dropped. If a type occurs twice, the later entry
        // wins.
        if (strType != c_szMissing && strOptions != c_szMissing)
        {
            m_mapQuickSaveSettings[strType] = strOptions;
        }
    }
    pXml->PopPosition();
    return true;
}

// Keeps no block: nothing is written or read, and the answer is false in both directions, the same
// as for a block not found.
bool CTreeDocument::SaveLoadUnwrapDialog(OrlXMLInterface* /*pXml*/, bool /*bSave*/)
{
    return false;
}
