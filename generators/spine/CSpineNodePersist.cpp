/*
 * Writes a node's meshes into the document tree and builds them again from it. Save goes from the
 * light properties to the heavy mesh data and stops early for states that do without meshes; Load
 * reads the properties first and then fills m_vLods level by level and part by part. Both move one
 * shared document cursor, so pushes and descents have to be matched by pops and steps to the
 * parent, or later elements end up in the wrong place. LoadSkin serves Load for the branch and
 * frond skins, while the cap reads itself.
 */
#include "generators/spine/CSpineNode.h"

#include "generators/kind/PersistedSkins.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <string>

// A spine node's share of the model document: after the base node's elements, the wind group of leaf-style
// fronds, the mesh offset and every level's meshes part by part ("LODs", "LOD", "Part"), with the bones
// while the model embeds geometry. Loading restores the meshes and leaves the frame dirty, so that the
// next compute rebuilds everything from the properties.

namespace
{
const char* const c_szWindGroup = "WindGroup";
const char* const c_szMeshOffset = "MeshOffset";
const char* const c_szCount = "Count";
const char* const c_szIndex = "Index";
const char* const c_szBones = "Bones";
const char* const c_szRollCorrection = "RollCorrection";

// A mesh element under the cursor read into a new skin: in full when it carries geometry, else only its
// occlusion. A broken element leaves the skin empty.
std::unique_ptr<CSkin> LoadSkin(OrlXMLInterface* pXml, const std::string& strPrefix,
                                const std::string& strSecond)
{
    auto pSkin = std::make_unique<CSkin>();
    // The document decides how much is read: for the prefix "Frond" the test looks for "Positions"
    // inside the child "FrondSkin".
    bool bFull = false;
    // The look inside moves the cursor. The pop puts it back on the part element, so that the skin
    // starts from there with its prefix.
    pXml->PushPosition();
    if (pXml->MoveToChildNode(strPrefix + "Skin"))
    {
        bFull = pXml->HasData("Positions");
    }
    pXml->PopPosition();
    pSkin->Load(pXml, strPrefix, strSecond, bFull);
    return pSkin;
}

} // namespace

// The base node is saved first, even with a null document; everything after it tests the pointer.
void CSpineNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
    // A converted spine keeps turning its frames by its roll correction, so every state of the node
    // carries it.
    if (pXml != nullptr && IsHandDrawn() && m_fRollCorrection != 0.0f)
    {
        pXml->WriteFloat(c_szRollCorrection, m_fRollCorrection);
    }
    // Smart saves and hidden nodes end here with the properties alone, as autosaves and undo
    // states do just below. Load then finds no "LODs" element and leaves m_vLods as it is.
    if (pXml == nullptr || pXml->m_bSmartSave || !IsVisible(false))
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsAutoSaving() || pApp->IsUndoing()))
    {
        return;
    }
    const bool bEmbed = dvkind::ModelEmbedsGeometry(*this);
    const bool bLeaf = RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
    pXml->PushPosition();
    if (bLeaf)
    {
        // Stored one-based: the record's first choice has index 0 and label 1, and is written as
        // 1.
        pXml->WriteInt(c_szWindGroup, RecordEnumeration(REC_WIND_GROUP) + 1);
    }
    const int nMeshOffset = m_cAltOffsetValue.GetInt();
    if (nMeshOffset != 0)
    {
        pXml->WriteInt(c_szMeshOffset, nMeshOffset);
    }
    if (pXml->AddAndMoveToChildNode(dvkind::c_szLods))
    {
        pXml->WriteIntAttribute(c_szCount, static_cast<int>(m_vLods.size()));
        for (std::size_t j = 0; j < m_vLods.size(); ++j)
        {
            if (!pXml->AddAndMoveToChildNode(dvkind::c_szLod))
            {
                break;
            }
            pXml->WriteIntAttribute(dvkind::c_szLevel, static_cast<int>(j));
            for (int i = 0; i < NumParts(); ++i)
            {
                if (!pXml->AddAndMoveToChildNode(dvkind::c_szPart))
                {
                    break;
                }
                pXml->WriteIntAttribute(c_szIndex, i);
                const SGeometry* pGeometry = m_vLods[j] != nullptr
                                                 ? m_vLods[j]->m_apGeometry[static_cast<std::size_t>(i)].get()
                                                 : nullptr;
                // A missing level or part still leaves its numbered element behind. Load turns
                // such an empty element into an SGeometry without skins.
                if (pGeometry != nullptr)
                {
                    const SGeometry& G = *pGeometry;
                    if (G.m_pBranchSkin != nullptr)
                    {
                        G.m_pBranchSkin->Save(bEmbed, pXml, "Branch", m_nBranchMaterialId, false, false);
                    }
                    if (G.m_pCap != nullptr)
                    {
                        G.m_pCap->Save(bEmbed, pXml, m_nCapMaterialId);
                    }
                    // At most one of the two frond skins is written, and the mesh skin goes first.
                    // A skin without indices counts as absent, so an empty mesh skin gives way to
                    // the plain one. Leaf style changes the element name but not the material.
                    if (G.m_pFrondMeshSkin != nullptr && G.m_pFrondMeshSkin->GetNumIndices() != 0)
                    {
                        G.m_pFrondMeshSkin->Save(bEmbed, pXml, bLeaf ? "LeafMesh" : "FrondMesh",
                                                 m_nFrondMaterialId, true, false);
                    }
                    else if (G.m_pFrondSkin != nullptr && G.m_pFrondSkin->GetNumIndices() != 0)
                    {
                        G.m_pFrondSkin->Save(bEmbed, pXml, bLeaf ? "LeafFrond" : "Frond", m_nFrondMaterialId,
                                             true, false);
                    }
                    // Bones go along only with embedded geometry. Load does not read them back.
                    if (bEmbed && pXml->AddAndMoveToChildNode(c_szBones))
                    {
                        pXml->WriteIntAttribute(c_szCount, static_cast<int>(G.m_vBones.size()));
                        for (const CBone& cBone : G.m_vBones)
                        {
                            cBone.Save(pXml);
                        }
                        pXml->MoveToParent();
                    }
                }
                pXml->MoveToParent();
            }
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    pXml->PopPosition();
}

// Both ways out mark the frame as dirty, also the early one for a null document.
void CSpineNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    if (pXml == nullptr)
    {
        MarkFrameAsDirty();
        return;
    }
    m_cAltOffsetValue = pXml->ReadInt(c_szMeshOffset, 0);
    // A node that is not hand drawn gets 0 whatever the document holds.
    m_fRollCorrection = IsHandDrawn() ? pXml->ReadFloat(c_szRollCorrection, 0.0f) : 0.0f;
    // NaN or infinity would spread into every frame turned by this value, so it falls back to no
    // correction.
    if (!std::isfinite(m_fRollCorrection))
    {
        m_fRollCorrection = 0.0f;
    }
    pXml->PushPosition();
    if (pXml->MoveToChildNode(dvkind::c_szLods))
    {
        // The count never exceeds the levels the document holds.
        const int nCount = std::min(std::max(0, pXml->ReadIntAttribute(c_szCount, 0)),
                                    dvkind::CountChildren(pXml, dvkind::c_szLod));
        // With a Count of 5 and three levels in the document nCount is 3; a negative Count gives
        // 0. Resizing drops surplus levels, keeps those already there and adds null slots, which
        // the loop fills so that the lookup by level can dereference without a test.
        m_vLods.resize(static_cast<std::size_t>(nCount));
        for (std::unique_ptr<SLod>& pLod : m_vLods)
        {
            if (pLod == nullptr)
            {
                pLod = std::make_unique<SLod>();
            }
        }
        if (pXml->MoveToFirstChildNode())
        {
            do
            {
                // In a do-while loop continue jumps to the condition, so a foreign element is
                // skipped and the cursor still moves on.
                if (pXml->GetNodeName() != dvkind::c_szLod)
                {
                    continue;
                }
                const int nLevel = pXml->ReadIntAttribute(dvkind::c_szLevel, 0);
                // The level is used as an index, so one out of range is dropped. With two elements
                // marked 0 and 7, nCount is 2, level 0 is read and nothing is read into slot 1.
                if (nLevel < 0 || nLevel >= nCount)
                {
                    continue;
                }
                SLod& sLod = *m_vLods[static_cast<std::size_t>(nLevel)];
                // The walk over the parts leaves the cursor on a child. Without the matching pop
                // the outer loop would go on among the parts instead of the levels.
                pXml->PushPosition();
                if (pXml->MoveToFirstChildNode())
                {
                    do
                    {
                        if (pXml->GetNodeName() != dvkind::c_szPart)
                        {
                            continue;
                        }
                        const int nIndex = pXml->ReadIntAttribute(c_szIndex, 0);
                        if (nIndex < 0 || nIndex > 2)
                        {
                            continue;
                        }
                        auto pGeometry = std::make_unique<SGeometry>();
                        SGeometry& G = *pGeometry;
                        if (pXml->HasData("BranchSkin"))
                        {
                            G.m_pBranchSkin = LoadSkin(pXml, "Branch", "");
                        }
                        if (pXml->HasData("FrondSkin"))
                        {
                            G.m_pFrondSkin = LoadSkin(pXml, "Frond", "");
                        }
                        if (pXml->HasData("FrondMeshSkin"))
                        {
                            G.m_pFrondMeshSkin = LoadSkin(pXml, "FrondMesh", "LeafMesh");
                        }
                        // The leaf names fill the same members as the frond names. They are tested
                        // later, so they win if a part carries both.
                        if (pXml->HasData("LeafMeshSkin"))
                        {
                            G.m_pFrondMeshSkin = LoadSkin(pXml, "LeafMesh", "FrondMesh");
                        }
                        if (pXml->HasData("LeafFrondSkin"))
                        {
                            G.m_pFrondSkin = LoadSkin(pXml, "LeafFrond", "Frond");
                        }
                        if (pXml->HasData("CapSkin"))
                        {
                            G.m_pCap = std::make_unique<CCap>();
                            G.m_pCap->Load(pXml);
                        }
                        // The new part replaces the old one as a whole, so nothing computed
                        // earlier is mixed with loaded skins. Of two elements with the same index
                        // the last one stays.
                        sLod.m_apGeometry[static_cast<std::size_t>(nIndex)] = std::move(pGeometry);
                    } while (pXml->MoveToNextSibling());
                }
                pXml->PopPosition();
            } while (pXml->MoveToNextSibling());
        }
    }
    pXml->PopPosition();
    MarkFrameAsDirty();
}
