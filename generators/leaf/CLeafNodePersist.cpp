// The leaf's share of the model document: after the node base's elements its collision state, then (for a
// visible node outside autosaves and undo) its wind group, facing switch, mesh choice and the skins of its
// levels. A smart-saved document carries none of them: the leaf is computed again after loading.
#include "generators/leaf/CLeafNode.h"

#include "generators/kind/PersistedSkins.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
using dvkind::c_szLevel;
using dvkind::c_szLod;
using dvkind::c_szLods;

const char* const c_szCollision = "Collision";
const char* const c_szCollisionOffset = "CollisionOffset";
const char* const c_szCulled = "Culled";
const char* const c_szWindGroup = "WindGroup";
const char* const c_szFacing = "Facing";
const char* const c_szCount = "Count";
// The skin's element is named from this prefix: Load looks for it as "LeafMeshSkin", so Save and
// Load must pass the same one.
const char* const c_szSkinPrefix = "LeafMesh";

// True when the text is a whole number that an int holds (blanks around it allowed).
bool IsIntText(const std::string& strText)
{
    const char* szText = strText.c_str();
    char* pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would reject a good number.
    errno = 0;
    const long lValue = std::strtol(szText, &pEnd, 10);
    // No digits at all, as in an empty text, leave pEnd at the start. The explicit bounds matter
    // where long is wider than int; elsewhere ERANGE catches the overflow.
    if (pEnd == szText || errno == ERANGE || lValue < -2147483647L - 1 || lValue > 2147483647L)
    {
        return false;
    }
    // strtol skips leading blanks itself, so just the trailing ones are left: " 12 " passes, while
    // "12a" and "1.5" stop at a character that is no blank and fail.
    while (*pEnd == ' ' || *pEnd == '\t' || *pEnd == '\n' || *pEnd == '\r')
    {
        ++pEnd;
    }
    return *pEnd == '\0';
}
} // namespace

void CLeafNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
    if (pXml == nullptr || pXml->m_bSmartSave)
    {
        return;
    }
    // Each push is matched by a pop outside the if, so the cursor returns to the leaf's element
    // whether or not the child could be added.
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode(c_szCollision))
    {
        // The offset is stored as three raw floats in x, y, z order; Load reads back the same size
        // and order.
        float afOffset[3] = {m_vecSpreadOffset.x, m_vecSpreadOffset.y, m_vecSpreadOffset.z};
        pXml->WriteData(c_szCollisionOffset, reinterpret_cast<const char*>(afOffset), sizeof(afOffset));
        pXml->WriteBool(c_szCulled, m_bCulled.load());
    }
    pXml->PopPosition();

    // Without an application object the save counts as neither an autosave nor an undo. The
    // collision state is already written by now, so those saves carry it too.
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (!IsVisible(false) || (pApp != nullptr && (pApp->IsAutoSaving() || pApp->IsUndoing())))
    {
        return;
    }
    // Stored counting from one: group 0 is written as 1.
    pXml->WriteInt(c_szWindGroup, RecordEnumeration(REC_WIND_GROUP) + 1);
    pXml->WriteBool(c_szFacing, m_bFacing);
    dvkind::WriteAltOffset(pXml, GetAltOffsetValue(0));

    const CNodeModelHost* pModel = GetModelHost();
    const bool bEmbed = dvkind::ModelEmbedsGeometry(*this);
    const bool bFixWinding = bEmbed && pModel != nullptr && pModel->FixWinding() && GetMeshId() != 0;
    const int nMaterial = m_acOffsetProperties[REC_TYPE].GetAsMaterial(m_vEdits);
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode(c_szLods))
    {
        // Counts every level, with or without a skin. Each one gets its own element below, so the
        // count agrees with the elements that Load finds.
        pXml->WriteIntAttribute(c_szCount, static_cast<int>(m_vLods.size()));
        for (std::size_t i = 0; i < m_vLods.size(); ++i)
        {
            pXml->PushPosition();
            if (pXml->AddAndMoveToChildNode(c_szLod))
            {
                pXml->WriteIntAttribute(c_szLevel, static_cast<int>(i));
                if (const CSkin* pSkin = m_vLods[i].m_pSkin.get())
                {
                    if (bFixWinding)
                    {
                        // The winding is fixed on a copy: just the document gets the changed
                        // triangles, and the skin being drawn keeps its own.
                        CSkin cFixed(*pSkin);
                        cFixed.FixWindingForNormals(true, nullptr, 0, cFixed.GetNumIndices());
                        cFixed.Save(bEmbed, pXml, c_szSkinPrefix, nMaterial, true, true);
                    }
                    else
                    {
                        pSkin->Save(bEmbed, pXml, c_szSkinPrefix, nMaterial, true, true);
                    }
                }
            }
            // Returns to the list's element before the next level; otherwise that level would be
            // nested inside this one.
            pXml->PopPosition();
        }
    }
    pXml->PopPosition();
}

void CLeafNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    if (pXml == nullptr)
    {
        MarkFrameAsDirty();
        return;
    }
    // Keeps the name alive for the whole function, because szName points into it and the warnings
    // below use it.
    const std::string strName = GetName();
    const char* szName = strName.c_str();
    pXml->PushPosition();
    if (pXml->MoveToChildNode(c_szCollision))
    {
        float afOffset[3] = {0.0f, 0.0f, 0.0f};
        // The offset is taken whole or not at all. A value that is not finite would pass into the
        // leaf's position, to which ComputePosition adds this offset.
        if (pXml->ReadData(c_szCollisionOffset, reinterpret_cast<char*>(afOffset), sizeof(afOffset)) &&
            std::isfinite(afOffset[0]) && std::isfinite(afOffset[1]) && std::isfinite(afOffset[2]))
        {
            m_vecSpreadOffset = OrlVec3(afOffset[0], afOffset[1], afOffset[2]);
        }
        else if (pXml->HasData(c_szCollisionOffset))
        {
            // Reached only if the data exists but is unreadable or not finite; a document without
            // an offset gives no warning.
            OrlWarning("Leaf node %s: the document's collision offset is damaged; the offset is not read.\n",
                       szName);
        }
        m_bCulled.store(pXml->ReadBool(c_szCulled, false));
    }
    pXml->PopPosition();
    if (pXml->HasData("AltOffset") && !IsIntText(pXml->ReadString("AltOffset", "")))
    {
        OrlWarning("Leaf node %s: the document's mesh choice (AltOffset) is not a number; the leaf uses the "
                   "generator's mesh.\n",
                   szName);
        OrlVariant cNone(ORL_INTEGER);
        cNone = 0;
        SetAltOffsetValue(0, cNone);
    }
    else
    {
        SetAltOffsetValue(0, dvkind::ReadAltOffset(pXml));
    }

    pXml->PushPosition();
    if (pXml->MoveToChildNode(c_szLods))
    {
        // The levels are sized from the "LOD" elements the document holds, never from the count alone.
        const std::string strCount = pXml->ReadStringAttribute(c_szCount, "0");
        // Text such as "abc" becomes -1, which is then handled like a written negative count. A
        // missing attribute reads as "0": no levels and no warning.
        const int nAsked = IsIntText(strCount) ? pXml->ReadIntAttribute(c_szCount, 0) : -1;
        const int nPresent = dvkind::CountChildren(pXml, c_szLod);
        // With a count of 5 and 3 elements, 3 levels are read; with a count of 2 and 3 elements, 2
        // are.
        const int nCount = std::min(std::max(0, nAsked), nPresent);
        if (nAsked < 0)
        {
            OrlWarning(
                "Leaf node %s: the document's level count \"%s\" is not a count; no levels are read.\n",
                szName, strCount.c_str());
        }
        else if (nAsked > nPresent)
        {
            OrlWarning("Leaf node %s: the document counts %d levels but holds %d; %d are read.\n", szName,
                       nAsked, nPresent, nCount);
        }
        m_vLods.resize(static_cast<std::size_t>(nCount));
        std::set<int> setRead;
        bool bSkipped = false;
        if (pXml->MoveToFirstChildNode())
        {
            // A continue in this loop still runs the MoveToNextSibling condition, so skipped
            // elements do not stall the walk.
            do
            {
                if (pXml->GetNodeName() != c_szLod)
                {
                    continue;
                }
                const int nLevel = pXml->ReadIntAttribute(c_szLevel, -1);
                // The range is tested first, so only valid levels enter the set, and the first of
                // two equal levels wins. With nCount 3, levels 0, 1, 1, 3 load 0 and the first 1.
                if (nLevel < 0 || nLevel >= nCount || !setRead.insert(nLevel).second)
                {
                    // An unusable count has already been warned about, and it makes every level
                    // fall outside the range; a second warning would add nothing.
                    bSkipped = bSkipped || nAsked >= 0;
                    continue;
                }
                std::unique_ptr<CSkin>& pSkin = m_vLods[static_cast<std::size_t>(nLevel)].m_pSkin;
                if (pSkin == nullptr)
                {
                    pSkin = std::make_unique<CSkin>();
                }
                // Looks ahead for stored positions to tell the skin whether its geometry is in the
                // document. The cursor goes back to the level's element before the skin loads.
                bool bFull = false;
                pXml->PushPosition();
                if (pXml->MoveToChildNode(std::string(c_szSkinPrefix) + "Skin"))
                {
                    bFull = pXml->HasData("Positions");
                }
                pXml->PopPosition();
                pSkin->Load(pXml, c_szSkinPrefix, "", bFull);
            } while (pXml->MoveToNextSibling());
        }
        if (bSkipped)
        {
            OrlWarning("Leaf node %s: the document holds levels outside its count or given twice; they are "
                       "skipped.\n",
                       szName);
        }
    }
    pXml->PopPosition();
    // Has the frame worked out again from the state just read.
    MarkFrameAsDirty();
}
