// The node's part of its document element: the edits with the indices that bind them to the common
// values, the kind's records and the forces; the flags; the hand-drawn and the free-hand records.
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/services/AppServices.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlVector.h"
#include "framework/OrlXMLInterface.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The names of the common edit indices in the document, in ECommonOffsets order.
const char* const c_apszCommonNames[CNode::COMMON_OFFSET_COUNT] = {"position",
                                                                   "rotation",
                                                                   "size_scalar",
                                                                   "num_children",
                                                                   "x",
                                                                   "y",
                                                                   "z",
                                                                   "sink",
                                                                   "anchor_x",
                                                                   "anchor_y",
                                                                   "anchor_z",
                                                                   "anchor_axis_x",
                                                                   "anchor_axis_y",
                                                                   "anchor_axis_z",
                                                                   "anchor_angle"};

// Edit indices are 16-bit in the node: a document cannot name more edits than that.
constexpr size_t c_uiMaxEdits = 32767;
// The most control points an edit's curve may have in a document.
constexpr int c_nMaxProfilePoints = 10000;

using dvmodel::App;

// Calls visit() with the cursor on each child of the cursor's element, in order, and puts the cursor
// back where it was.
template <class Visit>
void ForEachChild(OrlXMLInterface* pXml, Visit visit)
{
    // The saved position is restored even when there are no children, so push and pop stay paired.
    // A return inside visit() leaves only that one child, and visit() must end with the cursor on
    // the child it was given, because the next sibling is sought from there.
    pXml->PushPosition();
    for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
    {
        visit();
    }
    pXml->PopPosition();
}

// Serves the messages of the loading functions; a node without a generator gives an empty name
// instead of a null dereference.
std::string GeneratorName(const CNode& cNode)
{
    return cNode.m_pGenerator != nullptr ? CNode::HostOf(cNode.m_pGenerator)->GetName() : std::string();
}

// --- Edits ------------------------------------------------------------------------------------------------

void SaveProfile(OrlXMLInterface* pXml, const OrlBezierSpline& cProfile)
{
    // The attribute-like values written here are the ones LoadProfile reads back under the same
    // names. Both MoveToParent calls are needed: the inner one leaves a point, the outer one
    // returns the cursor to the "Edit" element that SaveEdits is still filling.
    pXml->AddAndMoveToChildNode("profile");
    for (const OrlBezierSpline::SControlPoint& sPoint : cProfile.GetControlPoints())
    {
        pXml->AddAndMoveToChildNode("ControlPoint");
        pXml->WriteDouble("X", sPoint.m_vecPos.x);
        pXml->WriteDouble("Y", sPoint.m_vecPos.y);
        pXml->WriteDouble("TangentX", sPoint.m_vecTangent.x);
        pXml->WriteDouble("TangentY", sPoint.m_vecTangent.y);
        pXml->WriteDouble("Length", sPoint.m_fLength);
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

// An edit has no number of its own in the document: its position among the "Edit" children is its
// index, and SaveIndices refers to it by that position. So no edit may be skipped or reordered
// here, even one that no value uses.
void SaveEdits(const CNode& cNode, OrlXMLInterface* pXml)
{
    pXml->AddAndMoveToChildNode("Edits");
    for (const SEdit& sEdit : cNode.m_vEdits)
    {
        pXml->AddAndMoveToChildNode("Edit");
        // The raw 32 bits, whatever the edit's type: a float is written by its bit pattern.
        pXml->WriteIntAttribute("offset", sEdit.m_cOffset.GetInt());
        // Zero is what LoadEdits assumes when the attribute is absent, so leaving it out loses
        // nothing.
        if (sEdit.m_nOverride != 0)
        {
            pXml->WriteIntAttribute("override", sEdit.m_nOverride);
        }
        // A Min curve is left out like a missing one; after loading, such an edit has no curve
        // object at all.
        if (sEdit.m_pProfile != nullptr && !sEdit.m_pProfile->IsMinCurve())
        {
            SaveProfile(pXml, *sEdit.m_pProfile);
        }
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

// Writes which edit belongs to which value, in three forms: common values by element name, the
// kind's records as "derived" with the record's name, forces by their position. Slots holding -1
// have no edit and are left out.
void SaveIndices(CNode& cNode, OrlXMLInterface* pXml)
{
    pXml->AddAndMoveToChildNode("Indices");
    for (int i = 0; i < CNode::COMMON_OFFSET_COUNT; ++i)
    {
        if (cNode.m_anCommonEditIndex[i] != -1)
        {
            pXml->AddAndMoveToChildNode(c_apszCommonNames[i]);
            pXml->WriteIntAttribute("index", cNode.m_anCommonEditIndex[i]);
            pXml->MoveToParent();
        }
    }
    // The offset-property array runs parallel to the records, so entry i of one describes entry i
    // of the other; without the array there is nothing to bind.
    if (cNode.m_pOffsetProperties != nullptr)
    {
        const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
        for (size_t i = 0; i < vRecs.size(); ++i)
        {
            const int nIndex = cNode.m_pOffsetProperties[i].GetNodeEditIndex();
            if (nIndex != -1)
            {
                pXml->AddAndMoveToChildNode("derived");
                // The name, not the record number, is the key, so records may change their order
                // between saving and loading without moving an edit to another property.
                pXml->WriteStringAttribute("which_name", vRecs[i].m_strName);
                pXml->WriteIntAttribute("index", nIndex);
                pXml->MoveToParent();
            }
        }
    }
    // A force has no name here, only its position k. The links must therefore stand in the same
    // order when the document is loaded.
    for (size_t k = 0; k < cNode.m_vForceOffsetProperties.size(); ++k)
    {
        const int nIndex = cNode.m_vForceOffsetProperties[k].m_nEditIndex;
        if (nIndex != -1)
        {
            pXml->AddAndMoveToChildNode("force");
            pXml->WriteIntAttribute("which", static_cast<int>(k));
            pXml->WriteIntAttribute("index", nIndex);
            pXml->MoveToParent();
        }
    }
    pXml->MoveToParent();
}

// The edit's curve from its "profile" element; the cursor is on that element. Points with numbers
// that are not finite are dropped, and a curve left with fewer than two points becomes Max, with a
// warning naming the node.
std::unique_ptr<OrlBezierSpline> LoadProfile(const CNode& cNode, OrlXMLInterface* pXml)
{
    auto pProfile = std::make_unique<OrlBezierSpline>();
    // Counts the points met, including those dropped as not finite, so the limit bounds the work
    // done and not just the points kept.
    int nRead = 0;
    bool bDamaged = false;
    ForEachChild(pXml,
                 [&]()
                 {
                     if (pXml->GetNodeName() != "ControlPoint")
                     {
                         return;
                     }
                     // The count is raised before the test: point 10000 is still read, point 10001
                     // and those after it are dropped.
                     if (++nRead > c_nMaxProfilePoints)
                     {
                         bDamaged = true;
                         return;
                     }
                     // A missing number takes its default and does not mark the curve as damaged:
                     // a point with only X and Y gets the flat tangent (1, 0) and the length
                     // 0.001.
                     const double adValues[5] = {pXml->ReadDouble("X", 0.0), pXml->ReadDouble("Y", 0.0),
                                                 pXml->ReadDouble("TangentX", 1.0),
                                                 pXml->ReadDouble("TangentY", 0.0),
                                                 pXml->ReadDouble("Length", 0.001)};
                     bool bFinite = true;
                     for (double dValue : adValues)
                     {
                         // The test is made on the narrowed value because the curve stores floats:
                         // 1e39 is finite as a double but lies outside the range of float.
                         bFinite = bFinite && std::isfinite(static_cast<float>(dValue));
                     }
                     if (!bFinite)
                     {
                         bDamaged = true;
                         return;
                     }
                     pProfile->AddControlPoint(
                         OrlVec2(static_cast<float>(adValues[0]), static_cast<float>(adValues[1])),
                         OrlVec2(static_cast<float>(adValues[2]), static_cast<float>(adValues[3])),
                         static_cast<float>(adValues[4]));
                 });
    // This also catches an empty "profile" element, so a curve returned from here does not come
    // back without points.
    if (pProfile->GetControlPoints().size() < 2)
    {
        bDamaged = true;
        pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    if (bDamaged)
    {
        OrlWarning("Node %s: an edit's curve is damaged; its damaged points are dropped and a curve of "
                   "fewer than two points becomes the Max curve.\n",
                   cNode.GetName().c_str());
    }
    return pProfile;
}

// The edits that one element added to the node's list: the document's indices count from m_uiBase.
struct SEditsRead
{
    // The size of the node's list before reading; edits already there keep their indices.
    size_t m_uiBase = 0;
    // How many edits were really appended; those dropped at the limit are not counted, so indices
    // naming them are refused by CheckedIndex.
    size_t m_uiCount = 0;
};

// Appends the document's edits to the node's list.
SEditsRead LoadEdits(CNode& cNode, OrlXMLInterface* pXml)
{
    SEditsRead sRead;
    sRead.m_uiBase = cNode.m_vEdits.size();
    // Without the element the count stays 0, and CheckedIndex then turns every index of the
    // document into -1.
    if (!pXml->MoveToChildNode("Edits"))
    {
        return sRead;
    }
    bool bTooMany = false;
    ForEachChild(pXml,
                 [&]()
                 {
                     if (pXml->GetNodeName() != "Edit")
                     {
                         return;
                     }
                     // The limit covers the whole list, not just this document's share: a node
                     // that already has 32760 edits takes 7 more.
                     if (cNode.m_vEdits.size() >= c_uiMaxEdits)
                     {
                         bTooMany = true;
                         return;
                     }
                     SEdit sEdit;
                     // The reverse of GetInt() in SaveEdits: the bits come back as an integer, and
                     // whoever reads the edit interprets them by the type of the value it belongs
                     // to.
                     sEdit.m_cOffset = pXml->ReadIntAttribute("offset", 0);
                     sEdit.m_nOverride = static_cast<std::int16_t>(pXml->ReadIntAttribute("override", 0));
                     if (pXml->MoveToChildNode("profile"))
                     {
                         sEdit.m_pProfile = LoadProfile(cNode, pXml);
                         // Back to the "Edit" element, since ForEachChild looks for the next
                         // sibling from there.
                         pXml->MoveToParent();
                     }
                     // The edit is appended even when its curve was damaged; skipping it would
                     // shift the edits after it and bind their indices to the wrong values.
                     cNode.m_vEdits.push_back(std::move(sEdit));
                 });
    pXml->MoveToParent();
    if (bTooMany)
    {
        OrlWarning("Node %s: the document holds more than %d edits; the rest are dropped.\n",
                   cNode.GetName().c_str(), static_cast<int>(c_uiMaxEdits));
    }
    sRead.m_uiCount = cNode.m_vEdits.size() - sRead.m_uiBase;
    return sRead;
}

// The node's index of the document's edit nIndex; -1 when nIndex names none of the edits read, with
// a message naming the generator and what the edit was for when the index is past them.
int CheckedIndex(int nIndex, const SEditsRead& sRead, const std::string& strGenerator,
                 const std::string& strFor)
{
    // A negative index means that the value has no edit, which is normal and gives no message.
    if (nIndex < 0)
    {
        return -1;
    }
    if (static_cast<size_t>(nIndex) >= sRead.m_uiCount)
    {
        OrlInternalError("'" + strGenerator + "'",
                         " Node edit index out of range for " + strFor + ".  Edit removed.\n");
        return -1;
    }
    // With 3 edits in the node beforehand and 2 read from the document, index 1 becomes 3 + 1 = 4,
    // while index 2 is refused above.
    return static_cast<int>(sRead.m_uiBase) + nIndex;
}

void LoadForceIndex(CNode& cNode, const OrlXMLInterface* pXml, const SEditsRead& sRead)
{
    const int nWhich = pXml->ReadIntAttribute("which", -1);
    const int nIndex = pXml->ReadIntAttribute("index", -1);
    // An entry for a force the node has no link for is ignored without a message, so the links
    // must exist before the node is loaded.
    if (nWhich < 0 || nIndex < 0 || static_cast<size_t>(nWhich) >= cNode.m_vForceOffsetProperties.size())
    {
        return;
    }
    // An index past the edits read stores -1 here, which removes the force's edit instead of
    // leaving the slot unchanged.
    cNode.m_vForceOffsetProperties[static_cast<size_t>(nWhich)].m_nEditIndex =
        CheckedIndex(nIndex, sRead, GeneratorName(cNode), "force " + std::to_string(nWhich));
}

// Binds one record's edit, finding the record by name. Unlike the common values and the forces,
// the records are also checked for two of them claiming the same edit.
void LoadDerivedIndex(CNode& cNode, const OrlXMLInterface* pXml, const SEditsRead& sRead,
                      std::set<int>& setIndicesRead)
{
    const std::string strName = pXml->ReadStringAttribute("which_name", std::string());
    const std::map<std::string, int>& mapRecords = cNode.GetPropertyRecIndexMap();
    const auto itRecord = mapRecords.find(strName);
    // The fallback runs only for a name the kind doesn't know. It works from a "which" number,
    // which SaveIndices does not write; without that attribute it is given -1.
    const int nRecord = itRecord != mapRecords.end()
                            ? itRecord->second
                            : cNode.RecoverCorruptedNodeEditIndex(pXml->ReadIntAttribute("which", -1));
    const int nIndex = pXml->ReadIntAttribute("index", -1);
    // The set holds the document's own indices, before the base is added. The first property to
    // name an edit keeps it; if two name edit 4, the second is left unbound, as a shared edit
    // would make a change to one alter the other. Negative indices are not entered, so many
    // properties may have no edit.
    if (nIndex >= 0 && !setIndicesRead.insert(nIndex).second)
    {
        OrlInternalError("'" + GeneratorName(cNode) + "'",
                         " Node edit index '%d' found on mulitple properties.  Edit removed for '%s'.\n",
                         nIndex, strName.c_str());
        return;
    }
    // The record number may come from the fallback, so it is checked against the records before it
    // indexes the array.
    if (cNode.m_pOffsetProperties == nullptr || nRecord < 0 ||
        static_cast<size_t>(nRecord) >= cNode.GetPropertyRecs().size() || nIndex < 0)
    {
        return;
    }
    cNode.m_pOffsetProperties[nRecord].SetNodeEditIndex(
        CheckedIndex(nIndex, sRead, GeneratorName(cNode), "property " + strName));
}

void LoadIndices(CNode& cNode, OrlXMLInterface* pXml, const SEditsRead& sRead)
{
    if (!pXml->MoveToChildNode("Indices"))
    {
        return;
    }
    // Lives for one "Indices" element, so repeated indices are detected only within it.
    std::set<int> setIndicesRead;
    ForEachChild(pXml,
                 [&]()
                 {
                     const std::string strElement = pXml->GetNodeName();
                     if (strElement == "force")
                     {
                         LoadForceIndex(cNode, pXml, sRead);
                         return;
                     }
                     if (strElement == "derived")
                     {
                         LoadDerivedIndex(cNode, pXml, sRead, setIndicesRead);
                         return;
                     }
                     // An element with an unknown name matches nothing and is skipped; a common
                     // value the document does not mention keeps the index it had.
                     for (int i = 0; i < CNode::COMMON_OFFSET_COUNT; ++i)
                     {
                         if (strElement == c_apszCommonNames[i])
                         {
                             // The cast cannot lose anything: LoadEdits lets the list grow to at
                             // most 32767 edits, so the highest index that passes the check is
                             // 32766.
                             cNode.m_anCommonEditIndex[i] = static_cast<std::int16_t>(
                                 CheckedIndex(pXml->ReadIntAttribute("index", -1), sRead,
                                              GeneratorName(cNode), "'" + strElement + "'"));
                         }
                     }
                 });
    pXml->MoveToParent();
}

// --- Flags ------------------------------------------------------------------------------------------------

// The node's persisted flags with their document names, in document order; the anchor index is
// written after the first c_nFlagsBeforeAnchor of them.
struct SFlagName
{
    const char* m_szName;
    // A pointer to the member, not to a flag of some node, so that one table serves saving and
    // loading for all nodes.
    std::atomic<bool> CNode::*m_pFlag;
};

// Loading finds the flags by name, so the order matters only for writing. A renamed entry would no
// longer match existing documents, and its flag would keep the value the node had.
const SFlagName c_asFlags[] = {{"m_bHasSkin", &CNode::m_bHasSkin},
                               {"m_bValidPosition", &CNode::m_bValidPosition},
                               {"m_bDeleted", &CNode::m_bDeleted},
                               {"m_bCulled", &CNode::m_bCulled},
                               {"m_bAllowForces", &CNode::m_bAllowForces},
                               {"m_bParentGeneration", &CNode::m_bParentGeneration},
                               {"m_bSiblingExtensions", &CNode::m_bSiblingExtensions}};
// Places the anchor index between "m_bAllowForces" and "m_bParentGeneration". It must stay below
// the number of flags, or SaveFlags would not reach the point where the anchor index is written.
constexpr int c_nFlagsBeforeAnchor = 5;

void SaveFlags(const CNode& cNode, OrlXMLInterface* pXml)
{
    int nWritten = 0;
    for (const SFlagName& sFlag : c_asFlags)
    {
        // The old count is compared: after five flags it is 5, so the anchor index goes out just
        // before the sixth.
        if (nWritten++ == c_nFlagsBeforeAnchor)
        {
            pXml->WriteInt("m_nAnchorIndex", cNode.m_nAnchorIndex);
        }
        pXml->WriteBool(sFlag.m_szName, (cNode.*sFlag.m_pFlag).load());
    }
}

void LoadFlags(CNode& cNode, const OrlXMLInterface* pXml)
{
    for (const SFlagName& sFlag : c_asFlags)
    {
        std::atomic<bool>& bFlag = cNode.*sFlag.m_pFlag;
        // A flag missing from the document keeps the node's current value, as does the anchor
        // index below.
        bFlag.store(pXml->ReadBool(sFlag.m_szName, bFlag.load()));
    }
    cNode.m_nAnchorIndex = pXml->ReadInt("m_nAnchorIndex", cNode.m_nAnchorIndex);
}
} // namespace

// --- The node's element
// ---------------------------------------------------------------------------------------

void CNode::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    // Without edits there is nothing for an index to name, so both elements are left out; loading
    // treats their absence as no edits and no indices.
    if (!m_vEdits.empty())
    {
        SaveEdits(*this, pXml);
        SaveIndices(*this, pXml);
    }
    SaveFlags(*this, pXml);
    SaveHandDrawn(pXml);
    // The presence of the element is itself information: Load discards the node's free-hand data
    // when it is absent.
    if (m_pFreeHandData != nullptr)
    {
        pXml->AddAndMoveToChildNode("FreeHand");
        SaveFreeHandBendsAndPaint(pXml);
        SaveVertexEdits(pXml);
        SaveClickPlaces(pXml);
        pXml->MoveToParent();
    }
}

void CNode::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    if (pXml->ReadBool("HasProperties", false))
    {
        // Setting defaults changes properties before their changed marks are cleared, and
        // Calculate() would record such changes as edits. The previous state is restored rather
        // than cleared, so a caller that had already suppressed calculation stays suppressed.
        const bool bSuppressed = m_bSuppressCalculate.exchange(true);
        // Must come before the indices are read: it makes the offset-property array if the node
        // has none, and LoadDerivedIndex drops the records' indices without that array.
        AddPropertiesFromRecs(GetPropertyRecs());
        SetPropertyDefaults(GetPropertyRecs());
        m_bSuppressCalculate.store(bSuppressed);
    }
    // The reset that lets an undo replace the edits also brings a deleted node back: it runs before
    // the flags are read, so that the node keeps the deleted state of the document.
    if (App() != nullptr && App()->IsUndoing())
    {
        ResetOffsets();
    }
    LoadFlags(*this, pXml);
    // The edits are read first, as the argument of the call, because the indices can be checked
    // and shifted only once the base and the count are known.
    LoadIndices(*this, pXml, LoadEdits(*this, pXml));
    LoadHandDrawn(pXml);
    if (pXml->MoveToChildNode("FreeHand"))
    {
        LoadFreeHandBendsAndPaint(pXml);
        LoadVertexEdits(pXml);
        if (pXml->HasData("Clicks"))
        {
            LoadClickPlaces(pXml);
        }
        else
        {
            // A document without clicks must not leave the node with those it had before loading.
            m_pFreeHandData->m_vClicks.clear();
        }
        pXml->MoveToParent();
    }
    else
    {
        // No element means the saved node had no free-hand data, so any that the node has gained
        // since is released.
        m_pFreeHandData.reset();
    }
}
