#pragma once
// TMeshNodeKind<Kind, N>: the family of the mesh-based node kinds (branch mesh, cap, fin, knot, leaf mesh,
// proxy), between the record layer and the kind. The kinds answer the same operations the same way, each
// from its row of settings (SMeshKindTraits): the icon's background colour and texture, the alternate
// values of their asset records, the copy of a material table between generators, the reset of their
// lightmap records, the collection report and the reaction of Calculate to changed records.
//
// A kind derives as
//
//     class CLeafMeshNode : public TMeshNodeKind<CLeafMeshNode, 122>
//
// and supplies, besides what TRecordKind asks for:
//     static const dvkind::SMeshKindTraits& MeshTraits();
//
// Threading: the alternate values belong to the node (the generator writes them while it evaluates the
// node, on the node's thread). Calculate, the icon, the material copy and the resets belong to the
// user-interface thread.

#include "generators/kind/TRecordKind.h"

#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"

#include <set>
#include <vector>

class OrlProperty;
class OrlXMLInterface;

namespace dvkind
{
// One lightmap record of a kind and the value that a reset gives it.
struct SLightmapReset
{
    int m_nRecord;
    float m_fValue;
};

// The settings of one mesh-based kind.
struct SMeshKindTraits
{
    // The icon's default background colour, components 0..1.
    float m_afIconColour[4];
    // The icon below the program's folder ("/../app_data/....tga").
    const char* m_szIconFile;
    // The number of alternate values (0 .. c_nMaxAltValues).
    int m_nAltValues;
    // The generator property whose material table CopyGeneratorMaterials copies.
    const char* m_szMaterialTable;
    // The lightmap records in record order, and their count.
    const SLightmapReset* m_pLightmapResets;
    int m_nLightmapResets;
    // The generator reset also sets each lightmap record's profile curve to Droop.
    bool m_bDroopProfileOnReset;
    // The node reports its generator's collections (otherwise only its children's).
    bool m_bReportsCollections;
};

// The most alternate values a mesh-based kind has.
constexpr int c_nMaxAltValues = 2;

// Copies the material table szName of pSource into pTarget when both have it as a table and pTarget's
// is empty: one row per source row, columns 0 and 1 as integers, column 2 as a real number.
void CopyMaterialTable(CGenerator* pSource, CGenerator* pTarget, const char* szName);
// Resets the generator's lightmap properties (indexed by record) to the traits' values: the value (marked
// changed only when it differs), the first parent curve to Max and, where the traits say, the profile to
// Droop.
void ResetGeneratorLightmapRecords(const std::vector<OrlProperty*>& vProperties,
                                   const SMeshKindTraits& sTraits);
// Resets the node's edits of the traits' lightmap records, with one undo entry when any of them was
// edited.
void ResetNodeLightmapRecords(CNode& cNode, const SMeshKindTraits& sTraits);
// Adds the ids of the collections of the node's generator.
void ReportGeneratorCollections(const CNode& cNode, std::set<int>& setCollections);
// What Calculate does for one changed record: a record that only redraws the bars redraws them, else a
// frame-dirtying record marks the frame, else a skin-dirtying one the skin; a record that stops
// highlighting stops the model's highlighting.
void ReactToChangedRecord(CNode& cNode, const SPropertyRec& sRec);
// What Calculate does after the loop: the interface refresh, and the bar redraw for a selected node.
void FinishChangedRecords(CNode& cNode, const SRecordChanges& sChanges);
// The node's own mesh choice in its document element: "AltOffset", written only when it is not 0 (the
// generator's mesh applies), read as 0 when absent.
void WriteAltOffset(OrlXMLInterface* pXml, int nOffset);
// Whether a node is mirrored by its flip record: the node's own choice (1 mirrored, 2 not), else, when the
// generator's value (bGeneratorFlips) asks for it or the choice is another number, a draw of the node's
// seed (uiSeedId × 11) below one half.
bool FlipChoice(const COffsetProperty& cFlip, const std::vector<SEdit>& vEdits, bool bGeneratorFlips,
                unsigned int uiSeedId);
OrlVariant ReadAltOffset(OrlXMLInterface* pXml);
} // namespace dvkind

template <class Kind, int N>
class TMeshNodeKind : public TRecordKind<Kind, N>
{
public:
    using PropertyList = CNode::PropertyList;

    // --- Kind identity -------------------------------------------------------------------------------
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/) override
    {
        const float* pColour = Kind::MeshTraits().m_afIconColour;
        return OrlVec4(pColour[0], pColour[1], pColour[2], pColour[3]);
    }
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    float GetRelativeSizeFactor(const PropertyList& /*vProperties*/) const override { return 1.0f; }

    // --- Alternate values ----------------------------------------------------------------------------
    // Outside the kind's alternate values the reads answer 0 (generated) and the writes change nothing.
    void SetAltGeneratorValue(int nIndex, const OrlVariant& cValue) override
    {
        if (HasAltValue(nIndex))
        {
            m_acAltGeneratorValues[nIndex] = cValue;
        }
    }
    void SetAltOffsetValue(int nIndex, const OrlVariant& cValue) override
    {
        if (HasAltValue(nIndex))
        {
            m_acAltOffsetValues[nIndex] = cValue;
        }
    }
    bool IsAltValueGenerated(int nIndex) override
    {
        return !HasAltValue(nIndex) || m_acAltOffsetValues[nIndex].GetInt() == 0;
    }
    int GetAltGeneratorValue(int nIndex) override
    {
        return HasAltValue(nIndex) ? m_acAltGeneratorValues[nIndex].GetInt() : 0;
    }
    int GetAltOffsetValue(int nIndex) override
    {
        return HasAltValue(nIndex) ? m_acAltOffsetValues[nIndex].GetInt() : 0;
    }
    // The stored values as variants, for the kind's own reads (GetAsMesh and its siblings).
    const OrlVariant& AltGeneratorVariant(int nIndex) const { return m_acAltGeneratorValues[Clamp(nIndex)]; }
    const OrlVariant& AltOffsetVariant(int nIndex) const { return m_acAltOffsetValues[Clamp(nIndex)]; }

    // --- Materials and lightmaps ---------------------------------------------------------------------
    void CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget) override
    {
        dvkind::CopyMaterialTable(pSource, pTarget, Kind::MeshTraits().m_szMaterialTable);
    }
    void ResetLightmapScalars() override
    {
        dvkind::ResetNodeLightmapRecords(*this, Kind::MeshTraits());
        CNode::ResetLightmapScalars();
    }
    void ResetGeneratorLightmapScalars(const PropertyList& vProperties) override
    {
        dvkind::ResetGeneratorLightmapRecords(vProperties, Kind::MeshTraits());
    }

    // --- Export ----------------------------------------------------------------------------------------
    bool CanContributeToCollections() override { return Kind::MeshTraits().m_bReportsCollections; }
    void ReportCollectionsContributedTo(std::set<int>& setCollections) override
    {
        if (Kind::MeshTraits().m_bReportsCollections)
        {
            dvkind::ReportGeneratorCollections(*this, setCollections);
        }
        CNode::ReportCollectionsContributedTo(setCollections);
    }

    // --- Properties ------------------------------------------------------------------------------------
    // The node base's edits, then the reaction of each changed record (see dvkind::ReactToChangedRecord).
    void Calculate() override
    {
        if (this->m_bSuppressCalculate.load())
        {
            return;
        }
        CNode::Calculate();
        if (!this->m_bPropertiesAdded.load())
        {
            return;
        }
        const dvkind::SRecordChanges sChanges = this->ReactToChangedRecords(
            [this](int, const SPropertyRec& sRec) { dvkind::ReactToChangedRecord(*this, sRec); });
        dvkind::FinishChangedRecords(*this, sChanges);
    }

protected:
    TMeshNodeKind() = default;

    // The node base's element, then the node's own mesh choice (alternate 0) as "AltOffset".
    void SaveWithAltOffset(OrlXMLInterface* pXml)
    {
        CNode::Save(pXml);
        dvkind::WriteAltOffset(pXml, GetAltOffsetValue(0));
    }
    // The node base's element and the node's own mesh choice; the frame is computed again.
    void LoadWithAltOffset(OrlXMLInterface* pXml)
    {
        CNode::Load(pXml);
        if (pXml != nullptr)
        {
            SetAltOffsetValue(0, dvkind::ReadAltOffset(pXml));
        }
        this->MarkFrameAsDirty();
    }

private:
    static bool HasAltValue(int nIndex) { return nIndex >= 0 && nIndex < Kind::MeshTraits().m_nAltValues; }
    static int Clamp(int nIndex) { return HasAltValue(nIndex) ? nIndex : 0; }

    OrlVariant m_acAltGeneratorValues[dvkind::c_nMaxAltValues];
    OrlVariant m_acAltOffsetValues[dvkind::c_nMaxAltValues];
};

namespace dvkind
{
// Binds the icon file strFile (KindIcon), warning when it cannot be read.
void BindMeshKindIcon(const char* szFile);
} // namespace dvkind

template <class Kind, int N>
void TMeshNodeKind<Kind, N>::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    dvkind::BindMeshKindIcon(Kind::MeshTraits().m_szIconFile);
}
