// The model's own settings in a document: written by Save as the first children of the tree window's
// "Extra" element and read back by Load.

#include "model/tree/CTreeModel.h"
#include "model/tree/TimelineEdits.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// The highest collision quality ("High quality") and compute style (time slices).
constexpr int c_nMaxCollisionQuality = 3;
constexpr int c_nMaxComputeStyle = 1;
// The force iterations the timeline offers run from 1 to 10000 (below 2: one plain evaluation); the count
// drives inner loops of the spine passes, so documents are held to that span.
constexpr int c_nMinForceIterations = 1;
constexpr int c_nMaxForceIterations = 10000;

// This prefix is part of the document format: Save writes the timeline values under it and Load
// looks them up under it, so changing it cuts off the values in documents already saved.
const char* const c_szTimeline = "m_sTimelineData.";

// Joins the prefix and the member name: "m_fSeason" becomes "m_sTimelineData.m_fSeason". The
// warnings name the bare member instead.
std::string TimelineKey(const char* szMember)
{
    return std::string(c_szTimeline) + szMember;
}

// nValue when it lies in nMin..nMax; otherwise nCurrent, with a warning naming the setting.
int Checked(const char* szName, int nValue, int nMin, int nMax, int nCurrent)
{
    // Both ends count as valid. With 0..3, a read 3 is returned as it is, while 4 or -1 leads to
    // the warning and the current value.
    if (nValue >= nMin && nValue <= nMax)
    {
        return nValue;
    }
    OrlWarning("Tree Model : The setting " + std::string(szName) + " " + std::to_string(nValue) +
               " is not in " + std::to_string(nMin) + ".." + std::to_string(nMax) + "; " +
               std::to_string(nCurrent) + " is kept.\n");
    // nCurrent is returned without being tested itself, so the caller has to hand in a value that
    // is already acceptable.
    return nCurrent;
}

// nValue limited to nMin..nMax, with a warning naming the setting when it had to be limited.
int Clamped(const char* szName, int nValue, int nMin, int nMax)
{
    // std::clamp needs nMin to be no greater than nMax. With 1..10000, 20000 becomes 10000 and 0
    // becomes 1.
    const int nClamped = std::clamp(nValue, nMin, nMax);
    if (nClamped != nValue)
    {
        OrlWarning("Tree Model : The setting " + std::string(szName) + " " + std::to_string(nValue) +
                   " is not in " + std::to_string(nMin) + ".." + std::to_string(nMax) + "; " +
                   std::to_string(nClamped) + " is used.\n");
    }
    return nClamped;
}

// fValue when it is a finite number; otherwise fFallback, with a warning naming the setting. A position or
// a season that is not a number would break the order of the labels and the season slider's conversion.
float Finite(const std::string& strName, float fValue, float fFallback)
{
    // std::isfinite turns away NaN and both infinities. There is no range check, so a huge or
    // negative number passes.
    if (std::isfinite(fValue))
    {
        return fValue;
    }
    OrlWarning("Tree Model : The setting " + strName + " is not a finite number; " +
               std::to_string(fFallback) + " is used.\n");
    return fFallback;
}

// The value element's float when it is finite, else the current value with a warning.
float ReadFinite(const OrlXMLInterface* pXml, const char* szMember, float fCurrent)
{
    // fCurrent does two jobs: it is the default for the read and the replacement for a value that
    // is not finite.
    return Finite(szMember, pXml->ReadFloat(TimelineKey(szMember), fCurrent), fCurrent);
}

// A missing curve writes no element at all, and LoadCurve leaves its curve alone when the element
// is not there.
void SaveCurve(OrlXMLInterface* pXml, const char* szName, const CSplineProperty* pCurve)
{
    if (pCurve == nullptr)
    {
        return;
    }
    pXml->AddAndMoveToChildNode(szName);
    pCurve->Save(pXml);
    // Steps back out of the curve's element, so that what is written next becomes its sibling and
    // not its child.
    pXml->MoveToParent();
}

void LoadCurve(OrlXMLInterface* pXml, const char* szName, CSplineProperty* pCurve)
{
    // The null test comes first so that the cursor is not moved into an element that nobody would
    // read or leave again.
    if (pCurve == nullptr || !pXml->MoveToChildNode(szName))
    {
        return;
    }
    pCurve->Load(pXml);
    // Reached only after a successful move down, so moves down and up stay paired.
    pXml->MoveToParent();
}
} // namespace

// Writes at the element the cursor stands on and ends there again, because each move into a new
// child is matched by a MoveToParent. The names are a contract with Load: renaming one here
// without the other loses that setting.
void CTreeModel::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    const STimelineData& sData = m_sTimelineData;
    pXml->WriteBool(TimelineKey("m_bGrowth"), sData.m_bGrowth);
    pXml->WriteFloat(TimelineKey("m_fBranchRate"), sData.m_fBranchRate);
    pXml->WriteFloat(TimelineKey("m_fLeafRate"), sData.m_fLeafRate);
    pXml->WriteFloat(TimelineKey("m_fBranchRateGUI"), sData.m_fBranchRateGUI);
    pXml->WriteFloat(TimelineKey("m_fLeafRateGUI"), sData.m_fLeafRateGUI);
    // Frames are unsigned in the model but signed in the document, so they have to stay within
    // 0..INT32_MAX, the span that is accepted on reading.
    pXml->WriteInt(TimelineKey("m_uiEndFrame"), static_cast<int>(sData.m_uiEndFrame));
    pXml->WriteInt(TimelineKey("m_uiCurrentFrame"), static_cast<int>(sData.m_uiCurrentFrame));
    pXml->WriteFloat(TimelineKey("m_fSeason"), sData.m_fSeason);
    pXml->WriteBool(TimelineKey("m_bSeasonShowDroppedLeaves"), sData.m_bSeasonShowDroppedLeaves);
    pXml->WriteBool(TimelineKey("m_bForces"), sData.m_bForces);
    pXml->WriteInt(TimelineKey("m_nForceIterations"), sData.m_nForceIterations);
    pXml->WriteBool(TimelineKey("m_bWind"), sData.m_bWind);
    pXml->WriteString(TimelineKey("m_strPlaybackFPS"), sData.m_strPlaybackFPS);

    // Written even when there are no labels. Load can then tell an empty list, which clears the
    // labels, from a missing element, which keeps the present ones.
    pXml->AddAndMoveToChildNode("SeasonLabels");
    for (const STimelineData::SSeasonLabel& sLabel : sData.m_asSeasonLabels)
    {
        pXml->AddAndMoveToChildNode("Label");
        pXml->WriteStringAttribute("Name", sLabel.m_strName);
        pXml->WriteFloatAttribute("Position", sLabel.m_fPosition);
        pXml->MoveToParent();
    }
    pXml->MoveToParent();

    pXml->WriteInt("m_eCollisionQuality", m_eCollisionQuality);
    SaveCurve(pXml, "GrowthCurve", m_pGrowthCurve);
    SaveCurve(pXml, "WindCurve", m_pWindCurve);
    pXml->WriteFloat("resolution", m_fResolution);
    pXml->WriteFloat("clusterplanescale", m_fClusterPlaneScale);
    pXml->WriteBool("m_bSphericalTests", m_bSphericalTests);
    pXml->WriteBool("m_bComputeVertexColors", m_bComputeVertexColors);
    // The chosen style is what gets stored, not m_eComputeStyle; Load sets both from this one
    // value.
    pXml->WriteInt("m_eComputeStyle", m_eChosenComputeStyle);

    pXml->AddAndMoveToChildNode("AtlasAdjustments");
    for (const auto& sEntry : m_mapAtlasAdjustments)
    {
        pXml->AddAndMoveToChildNode("Adjustment");
        // The map's key is stored as the name, and Load uses it as the key again.
        pXml->WriteStringAttribute("Name", sEntry.first);
        pXml->WriteFloatAttribute("X", sEntry.second.m_fTranslateX);
        pXml->WriteFloatAttribute("Y", sEntry.second.m_fTranslateY);
        pXml->WriteFloatAttribute("ScaleX", sEntry.second.m_fScaleX);
        pXml->WriteFloatAttribute("ScaleY", sEntry.second.m_fScaleY);
        pXml->WriteFloatAttribute("Rotation", sEntry.second.m_fRotate);
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

// Takes over the four rates and the end frame, and only limits the current frame to that end. Load
// calls it before reading the document's current frame. It just reads values through a const
// interface and never moves the cursor.
void LoadTimelineEdits(STimelineData& sData, const OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    sData.m_fBranchRate = ReadFinite(pXml, "m_fBranchRate", sData.m_fBranchRate);
    sData.m_fLeafRate = ReadFinite(pXml, "m_fLeafRate", sData.m_fLeafRate);
    sData.m_fBranchRateGUI = ReadFinite(pXml, "m_fBranchRateGUI", sData.m_fBranchRateGUI);
    sData.m_fLeafRateGUI = ReadFinite(pXml, "m_fLeafRateGUI", sData.m_fLeafRateGUI);
    // Frames are unsigned in the model; the end frame first, as the current frame must not pass it.
    const int nEndFrame = static_cast<int>(sData.m_uiEndFrame);
    // The check runs on the signed number, before the cast: a stored -1 would otherwise turn into
    // the frame 4294967295.
    sData.m_uiEndFrame = static_cast<unsigned int>(Checked(
        "m_uiEndFrame", pXml->ReadInt(TimelineKey("m_uiEndFrame"), nEndFrame), 0, INT32_MAX, nEndFrame));
    // With a new end frame of 100, a current frame of 250 drops to 100 and one of 40 stays.
    sData.m_uiCurrentFrame = std::min(sData.m_uiCurrentFrame, sData.m_uiEndFrame);
}

// Reads from the element the cursor stands on, and takes effect setting by setting, so a refused
// value does not undo those before it. For most settings the present value is the default, which
// means a document lacking them leaves the model as it was.
void CTreeModel::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    STimelineData& sData = m_sTimelineData;
    sData.m_bGrowth = pXml->ReadBool(TimelineKey("m_bGrowth"), sData.m_bGrowth);
    // Has to run before the current frame is read, since the end frame it sets is the upper limit
    // of that check.
    LoadTimelineEdits(sData, pXml);
    const int nCurrentFrame = static_cast<int>(sData.m_uiCurrentFrame);
    const int nReadFrame = pXml->ReadInt(TimelineKey("m_uiCurrentFrame"), nCurrentFrame);
    // With an end frame of 100 and a current frame of 40, a stored 250 is refused and 40 is kept.
    // The std::min holds the replacement itself within the end frame.
    sData.m_uiCurrentFrame = static_cast<unsigned int>(
        Checked("m_uiCurrentFrame", nReadFrame, 0, static_cast<int>(sData.m_uiEndFrame),
                std::min(nCurrentFrame, static_cast<int>(sData.m_uiEndFrame))));
    // The present season is the default for the read, but a stored value that is not finite gives
    // 0 instead of the present season.
    sData.m_fSeason = Finite("m_fSeason", pXml->ReadFloat(TimelineKey("m_fSeason"), sData.m_fSeason), 0.0f);
    sData.m_bSeasonShowDroppedLeaves =
        pXml->ReadBool(TimelineKey("m_bSeasonShowDroppedLeaves"), sData.m_bSeasonShowDroppedLeaves);
    sData.m_bForces = pXml->ReadBool(TimelineKey("m_bForces"), sData.m_bForces);
    // Limited rather than refused: a stored 20000 runs as 10000, where Checked would have kept the
    // present count.
    sData.m_nForceIterations = Clamped(
        "m_nForceIterations", pXml->ReadInt(TimelineKey("m_nForceIterations"), sData.m_nForceIterations),
        c_nMinForceIterations, c_nMaxForceIterations);
    sData.m_bWind = pXml->ReadBool(TimelineKey("m_bWind"), sData.m_bWind);
    sData.m_strPlaybackFPS = pXml->ReadString(TimelineKey("m_strPlaybackFPS"), std::string());
    // A loaded model starts with the timeline's forces off.
    sData.m_bForces = false;

    // The walk below ends at a depth that depends on whether the element exists and has children,
    // so the position is saved and restored instead of stepping up by a fixed number of levels.
    pXml->PushPosition();
    if (pXml->MoveToChildNode("SeasonLabels"))
    {
        // Cleared only once the element is found, so the document's labels replace the present
        // ones and are not added to them.
        sData.m_asSeasonLabels.clear();
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
        {
            if (pXml->GetNodeName() == "Label")
            {
                const std::string strName = pXml->ReadStringAttribute("Name", "New");
                // A position that is not finite becomes 0 and the label itself is kept. Labels are
                // appended in document order; nothing is sorted here.
                const float fPosition =
                    Finite("SeasonLabels " + strName, pXml->ReadFloatAttribute("Position", 0.0f), 0.0f);
                sData.m_asSeasonLabels.push_back({strName, fPosition});
            }
        }
    }
    pXml->PopPosition();

    m_eCollisionQuality =
        Checked("m_eCollisionQuality", pXml->ReadInt("m_eCollisionQuality", m_eCollisionQuality), 0,
                c_nMaxCollisionQuality, m_eCollisionQuality);
    LoadCurve(pXml, "GrowthCurve", m_pGrowthCurve);
    LoadCurve(pXml, "WindCurve", m_pWindCurve);
    m_fResolution = pXml->ReadFloat("resolution", m_fResolution);
    m_fClusterPlaneScale = pXml->ReadFloat("clusterplanescale", m_fClusterPlaneScale);
    m_bSphericalTests = pXml->ReadBool("m_bSphericalTests", m_bSphericalTests);
    m_bComputeVertexColors = pXml->ReadBool("m_bComputeVertexColors", m_bComputeVertexColors);
    m_eChosenComputeStyle =
        Checked("m_eComputeStyle", pXml->ReadInt("m_eComputeStyle", m_eChosenComputeStyle), 0,
                c_nMaxComputeStyle, m_eChosenComputeStyle);
    // The style in use starts out equal to the chosen one after a load.
    m_eComputeStyle = m_eChosenComputeStyle;

    // Cleared before the element is looked for, unlike the labels: a document without adjustments
    // leaves the model with none.
    m_mapAtlasAdjustments.clear();
    pXml->PushPosition();
    if (pXml->MoveToChildNode("AtlasAdjustments"))
    {
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
        {
            const std::string strName = pXml->ReadStringAttribute("Name", std::string());
            // Adjustments are found by name, so an entry without one is passed over. The continue
            // still runs the loop's move to the next sibling.
            if (pXml->GetNodeName() != "Adjustment" || strName.empty())
            {
                continue;
            }
            SAtlasTransform& sAdjustment = m_mapAtlasAdjustments[strName];
            // When a name occurs twice, operator[] returns the entry already filled. The reset
            // makes the later element replace the earlier one as a whole.
            sAdjustment = SAtlasTransform();
            sAdjustment.m_fTranslateX = pXml->ReadFloatAttribute("X", 0.0f);
            sAdjustment.m_fTranslateY = pXml->ReadFloatAttribute("Y", 0.0f);
            // A missing scale reads as 1 while missing offsets and rotation read as 0, so an
            // element with just a name changes nothing.
            sAdjustment.m_fScaleX = pXml->ReadFloatAttribute("ScaleX", 1.0f);
            sAdjustment.m_fScaleY = pXml->ReadFloatAttribute("ScaleY", 1.0f);
            sAdjustment.m_fRotate = pXml->ReadFloatAttribute("Rotation", 0.0f);
        }
    }
    pXml->PopPosition();
}
