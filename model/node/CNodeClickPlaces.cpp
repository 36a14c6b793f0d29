// Click places of a node: the spots that the user picks in the view and at which generators place
// children, with their document form.
#include "model/node/CNode.h"

#include "model/node/CNodeDocumentData.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SLocation.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SClick = CNode::SFreeHandData::SClick;

// Layout of a record, little-endian: percent at 0, angle percent at 4, identifier at 8, triangle
// at 12, the two barycentric coordinates at 16 and 20, and the surface flag in byte 24.
// EncodeClick and DecodeClick both hard-code these offsets, so a change of layout has to be made
// in both, and needs a new size because LoadClickPlaces tells the formats apart by size alone.
constexpr unsigned int c_uiClickRecordSize = 28;
// The older record: percent, angle percent and identifier only.
constexpr unsigned int c_uiOldClickRecordSize = 12;

// Writes the low byte first by shifting, so the document bytes don't depend on the host's byte
// order: 513 (0x0201) becomes 01 02 00 00.
void PutU32(unsigned char* pOut, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
    {
        pOut[i] = static_cast<unsigned char>(uiValue >> (8 * i));
    }
}

std::uint32_t GetU32(const unsigned char* pIn)
{
    std::uint32_t uiValue = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The byte is widened before the shift; as a plain int, a top byte of 0x80 or more would
        // be shifted into the sign bit.
        uiValue |= std::uint32_t(pIn[i]) << (8 * i);
    }
    return uiValue;
}

void PutFloat(unsigned char* pOut, float fValue)
{
    std::uint32_t uiBits;
    // Copies the bit pattern instead of converting the value, so GetFloat gets back exactly the
    // same float; memcpy does this without breaking the aliasing rules.
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    PutU32(pOut, uiBits);
}

float GetFloat(const unsigned char* pIn)
{
    const std::uint32_t uiBits = GetU32(pIn);
    float fValue;
    std::memcpy(&fValue, &uiBits, sizeof(fValue));
    return fValue;
}

void EncodeClick(const SClick& sClick, unsigned char* pOut)
{
    // Bytes 25 to 27 are never written below, so clearing the record first gives them a fixed
    // value in the document.
    std::memset(pOut, 0, c_uiClickRecordSize);
    PutFloat(pOut, sClick.m_fPercent);
    PutFloat(pOut + 4, sClick.m_fAnglePercent);
    // A negative identifier survives the trip through unsigned: -1 is stored as FF FF FF FF and
    // DecodeClick casts it back to -1.
    PutU32(pOut + 8, static_cast<std::uint32_t>(sClick.m_nClickPlaceID));
    PutU32(pOut + 12, sClick.m_uiTriangle);
    PutFloat(pOut + 16, sClick.m_fBarycentric1);
    PutFloat(pOut + 20, sClick.m_fBarycentric2);
    pOut[24] = sClick.m_bSurfaceSpot ? 1 : 0;
}

// The first three fields come in both record sizes; the surface fields only in the 28-byte one.
SClick DecodeClick(const unsigned char* pIn, unsigned int uiRecordSize)
{
    SClick sClick;
    sClick.m_fPercent = GetFloat(pIn);
    sClick.m_fAnglePercent = GetFloat(pIn + 4);
    sClick.m_nClickPlaceID = static_cast<int>(GetU32(pIn + 8));
    if (uiRecordSize == c_uiClickRecordSize)
    {
        sClick.m_uiTriangle = GetU32(pIn + 12);
        sClick.m_fBarycentric1 = GetFloat(pIn + 16);
        sClick.m_fBarycentric2 = GetFloat(pIn + 20);
        sClick.m_bSurfaceSpot = pIn[24] != 0;
    }
    return sClick;
}

// A click place that can become a location: finite numbers and a triangle that fits an anchor index.
bool IsUsableClick(const SClick& sClick)
{
    // The triangle limit matters because AppendClickPlaces casts it to int, where a larger value
    // would not fit. Percentages are only tested for being finite, not for lying within a range.
    return std::isfinite(sClick.m_fPercent) && std::isfinite(sClick.m_fAnglePercent) &&
           std::isfinite(sClick.m_fBarycentric1) && std::isfinite(sClick.m_fBarycentric2) &&
           sClick.m_uiTriangle <= static_cast<unsigned int>(INT_MAX);
}

void WarnNotLoaded(const CNode& cNode, const std::string& strReason)
{
    OrlWarning("Click places of node '" + cNode.GetName() + "' not loaded: " + strReason + ".\n");
}

// The generators place children at the new spots on the next compute; the view shows them.
void ClickPlacesChanged(CNode& cNode)
{
    cNode.MarkFrameAsDirty();
    ViewNotices().RedrawActiveView();
}

// Common end of both AddClickPlace overloads. Both refusals come before anything is allocated or
// changed, so a rejected click leaves the node as it was, with only a warning.
void StoreClickPlace(CNode& cNode, const SClick& sClick)
{
    if (!IsUsableClick(sClick))
    {
        OrlWarning("Click place on node '" + cNode.GetName() + "' not added: its position is not valid.\n");
        return;
    }
    // A reference to the node's own pointer, so that the allocation further down lands in the
    // node. The data stays null until the first click is accepted, and null counts as zero clicks
    // here.
    std::unique_ptr<CNode::SFreeHandData>& pFreeHand = cNode.m_pFreeHandData;
    if (pFreeHand != nullptr && pFreeHand->m_vClicks.size() >= size_t(CNode::c_nMaxClickPlaces))
    {
        OrlWarning("Click place on node '" + cNode.GetName() + "' not added: the node already has " +
                   std::to_string(CNode::c_nMaxClickPlaces) + " click places.\n");
        return;
    }
    if (pFreeHand == nullptr)
    {
        pFreeHand = std::make_unique<CNode::SFreeHandData>();
    }
    pFreeHand->m_vClicks.push_back(sClick);
    if (CNodeHost* pGenerator = CNode::HostOf(cNode.GetGenerator()))
    {
        pGenerator->RememberLastClickPlaceID(sClick.m_nClickPlaceID);
    }
    ClickPlacesChanged(cNode);
}
} // namespace

// Adds a spot given by percentages. The surface flag is not set here, but the barycentric values
// are still saved and copied into locations like those of a surface spot.
void CNode::AddClickPlace(float fPercent, float fAnglePercent, int nId)
{
    SClick sClick;
    sClick.m_fPercent = fPercent;
    sClick.m_fAnglePercent = fAnglePercent;
    sClick.m_nClickPlaceID = nId;
    sClick.m_fBarycentric1 = 0.3f;
    sClick.m_fBarycentric2 = 0.3f;
    StoreClickPlace(*this, sClick);
}

// Adds a spot on a triangle. Setting the surface flag is what makes AppendClickPlaces raise
// LOCATION_ALT_ANCHOR; the percentages keep the defaults of SClick.
void CNode::AddClickPlace(unsigned int uiTriangle, float fBarycentric1, float fBarycentric2, int nId)
{
    SClick sClick;
    sClick.m_nClickPlaceID = nId;
    sClick.m_uiTriangle = uiTriangle;
    sClick.m_fBarycentric1 = fBarycentric1;
    sClick.m_fBarycentric2 = fBarycentric2;
    sClick.m_bSurfaceSpot = true;
    StoreClickPlace(*this, sClick);
}

void CNode::ClearClickPlaces()
{
    // With nothing to remove, the node is not marked dirty and no redraw is requested.
    if (m_pFreeHandData == nullptr || m_pFreeHandData->m_vClicks.empty())
    {
        return;
    }
    m_pFreeHandData->m_vClicks.clear();
    ClickPlacesChanged(*this);
}

// Appends one location per matching click to vLocations, keeping what is already there; an nId of
// -1 matches every click. fFirst and fLast only scale the relative percent and don't filter out
// clicks that lie outside them.
void CNode::AppendClickPlaces(std::vector<SLocation>& vLocations, CGenerator* pGenerator, float fFirst,
                              float fLast, int nId) const
{
    if (m_pFreeHandData == nullptr)
    {
        return;
    }
    for (const SClick& sClick : m_pFreeHandData->m_vClicks)
    {
        // Added and loaded click places are checked already; the list is open to the node's code.
        if ((nId != -1 && sClick.m_nClickPlaceID != nId) || !IsUsableClick(sClick))
        {
            continue;
        }
        SLocation sLocation;
        sLocation.m_pGenerator = pGenerator;
        sLocation.m_fAbsoluteStartPercent = sClick.m_fPercent;
        // Maps the percent into the range: with 0.2 to 0.8, a click at 0.5 gets 0.5 and one at 0.2
        // gets 0. An empty range would divide by zero, so the relative percent then keeps its
        // default.
        if (fLast != fFirst)
        {
            sLocation.m_fRelativeStartPercent = (sClick.m_fPercent - fFirst) / (fLast - fFirst);
        }
        sLocation.m_fAngleStartPercent = sClick.m_fAnglePercent;
        // The child starts at the surface spot: its start percents become the barycentric coordinates
        // and its anchor index the triangle.
        sLocation.m_nAltAnchorIndex = static_cast<int>(sClick.m_uiTriangle);
        sLocation.m_fAltAbsoluteStartPercent = sClick.m_fBarycentric1;
        sLocation.m_fAltRelativeStartPercent = sClick.m_fBarycentric2;
        sLocation.SetFlag(SLocation::LOCATION_ALT_ANCHOR, sClick.m_bSurfaceSpot);
        vLocations.push_back(sLocation);
    }
}

void CNode::SaveClickPlaces(OrlXMLInterface* pXml) const
{
    if (pXml == nullptr || m_pFreeHandData == nullptr || m_pFreeHandData->m_vClicks.empty())
    {
        return;
    }
    const std::vector<SClick>& vClicks = m_pFreeHandData->m_vClicks;
    size_t nCount = vClicks.size();
    if (nCount > size_t(c_nMaxClickPlaces))
    {
        OrlWarning("Node '" + GetName() + "' has more click places than a document keeps; only the first " +
                   std::to_string(c_nMaxClickPlaces) + " are saved.\n");
        // LoadClickPlaces refuses a whole block whose count is above the limit, so writing the
        // surplus would lose every click on the next load.
        nCount = size_t(c_nMaxClickPlaces);
    }
    std::vector<unsigned char> vData(nCount * c_uiClickRecordSize);
    for (size_t i = 0; i < nCount; ++i)
    {
        EncodeClick(vClicks[i], vData.data() + i * c_uiClickRecordSize);
    }
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode("Clicks"))
    {
        // The count and the block length must agree, since loading derives the record size from
        // the two.
        pXml->WriteInt("NumClicks", static_cast<int>(nCount));
        pXml->WriteData("Spots", reinterpret_cast<const char*>(vData.data()),
                        static_cast<unsigned int>(vData.size()));
    }
    pXml->PopPosition();
}

// Replaces the click places with those of the document. Without a "Clicks" entry the present ones
// stay; with one they are dropped first, so a refused block leaves the node with none.
void CNode::LoadClickPlaces(OrlXMLInterface* pXml)
{
    if (pXml == nullptr || !pXml->HasData("Clicks"))
    {
        return;
    }
    if (m_pFreeHandData != nullptr)
    {
        m_pFreeHandData->m_vClicks.clear();
    }
    pXml->PushPosition();
    pXml->MoveToChildNode("Clicks");
    const int nCount = pXml->ReadInt("NumClicks", -1);
    const std::string strSpots = pXml->ReadString("Spots", std::string());
    std::vector<SClick> vClicks;
    // Refusals set this flag instead of returning, so that every path reaches PopPosition and the
    // caller's position in the document is restored.
    bool bRefused = false;
    if (nCount < 0 || nCount > c_nMaxClickPlaces)
    {
        WarnNotLoaded(*this, "\"NumClicks\" is missing or not in 0.." + std::to_string(c_nMaxClickPlaces));
        bRefused = true;
    }
    else if (nCount == 0)
    {
        bRefused = !strSpots.empty();
        if (bRefused)
        {
            WarnNotLoaded(*this, "\"Spots\" does not hold 0 records");
        }
    }
    else
    {
        // The record size follows from the length of the block; it never fits both sizes.
        size_t uiLength = 0;
        const bool bWhole = DecodedDataSize(strSpots, uiLength);
        // For 3 clicks, a length of 84 means 28-byte records and 36 means 12-byte ones; any other
        // length gives 0, which refuses the block.
        const unsigned int uiRecordSize =
            !bWhole                                               ? 0
            : uiLength == size_t(nCount) * c_uiClickRecordSize    ? c_uiClickRecordSize
            : uiLength == size_t(nCount) * c_uiOldClickRecordSize ? c_uiOldClickRecordSize
                                                                  : 0;
        std::vector<unsigned char> vData(size_t(nCount) * uiRecordSize);
        if (uiRecordSize == 0)
        {
            WarnNotLoaded(*this, "\"Spots\" does not hold " + std::to_string(nCount) + " records");
            bRefused = true;
        }
        else if (!OrlXMLInterface::Base64DecodeExact(strSpots, reinterpret_cast<char*>(vData.data()),
                                                     static_cast<unsigned int>(vData.size())))
        {
            WarnNotLoaded(*this, "\"Spots\" is not valid encoded data");
            bRefused = true;
        }
        for (int i = 0; !bRefused && i < nCount; ++i)
        {
            const SClick sClick = DecodeClick(vData.data() + size_t(i) * uiRecordSize, uiRecordSize);
            if (!IsUsableClick(sClick))
            {
                OrlWarning("Click place " + std::to_string(i) + " of node '" + GetName() +
                           "' dropped: it holds values out of range.\n");
                // One bad record costs only itself, unlike a wrong count or length, which refuses
                // the whole block.
                continue;
            }
            vClicks.push_back(sClick);
        }
    }
    pXml->PopPosition();
    // Free-hand data is only allocated when at least one click was accepted, so a node without
    // usable clicks doesn't gain an empty one.
    if (!bRefused && !vClicks.empty())
    {
        if (m_pFreeHandData == nullptr)
        {
            m_pFreeHandData = std::make_unique<SFreeHandData>();
        }
        m_pFreeHandData->m_vClicks = std::move(vClicks);
    }
}
