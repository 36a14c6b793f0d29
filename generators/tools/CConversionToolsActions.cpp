// The mesh converter's actions: the converted region becomes a trunk, an unlinked branch or, in place, a
// stitch generator with a branch below it, each dressed with a material made from the exported maps.

#include "generators/tools/CConversionToolsNode.h"

#include "generators/stitch/CStitchNode.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CLink.h"
#include "model/node/CNodeHost.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <vector>

namespace
{
constexpr float c_fTwoPi = 6.2831855f;
// The label of the step that the template load opens; the actions' further changes join it.
const char* const c_pszLoadTemplateLabel = "load template";

// Generator properties of the branch kind that the actions write, by their record index.
constexpr unsigned int c_uiBranchLengthSegments = 1;
constexpr unsigned int c_uiBranchLengthDensity = 2;
constexpr unsigned int c_uiBranchLength = 3;
constexpr unsigned int c_uiBranchRadialSegments = 13;
constexpr unsigned int c_uiBranchRadius = 15;
constexpr int c_nBranchMaterial = 18;
constexpr unsigned int c_uiBranchDisplacementAmount = 28;
constexpr int c_nBranchDisplacementSource = 29;
// ... and of the stitch kind.
constexpr int c_nStitchBandMaterial = 27;
constexpr unsigned int c_uiStitchInPlace = 64;
// The displacement source that reads the material's own height map.
constexpr int c_nMaterialHeight = -3;

CSplineProperty* Curve(CNodeHost* pGenerator, unsigned int uiIndex)
{
    return pGenerator != nullptr ? dynamic_cast<CSplineProperty*>(pGenerator->GetDerivedProperty(uiIndex))
                                 : nullptr;
}

// Writes a curve property's value, marking it dirty only when it changes.
void SetCurveValue(CNodeHost* pGenerator, unsigned int uiIndex, float fValue)
{
    CSplineProperty* pCurve = Curve(pGenerator, uiIndex);
    if (pCurve != nullptr && pCurve->m_fValue != fValue)
    {
        pCurve->m_fValue = fValue;
        pCurve->MarkAsDirty();
    }
}

void SetProfile(CNodeHost* pGenerator, unsigned int uiIndex, const std::vector<float>& vValues, float fScale,
                float fOffset)
{
    CSplineProperty* pCurve = Curve(pGenerator, uiIndex);
    if (pCurve == nullptr || vValues.empty())
    {
        return;
    }
    OrlBezierSpline cProfile;
    const std::size_t n = vValues.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // One value is a flat profile across the whole length.
        const float fX = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        cProfile.AddControlPoint(OrlVec2(fX, fScale * vValues[i] + fOffset), OrlVec2(1.0f, 0.0f), 0.0f);
        if (n == 1)
        {
            cProfile.AddControlPoint(OrlVec2(1.0f, fScale * vValues[i] + fOffset), OrlVec2(1.0f, 0.0f), 0.0f);
        }
    }
    if (OrlBezierSpline* pProfile = pCurve->AllocateProfileSpline())
    {
        *pProfile = cProfile;
        pCurve->MarkAsDirty();
    }
}

// Records a generator's state in the open step before an action changes it.
void RecordForUndo(CNodeHost* pGenerator)
{
    if (pGenerator != nullptr)
    {
        pGenerator->AddToUndoBuffer(c_pszLoadTemplateLabel, false);
    }
}

// The material (and displacement) made from the exported maps.
struct SMadeAssets
{
    int m_nMaterial = -1;
    int m_nDisplacement = -1;
};

SMadeAssets MakeAssets(CConversionToolsNode& cNode, const std::string& strFile)
{
    SMadeAssets s;
    CNodeModelHost* pModel = cNode.GetModelHost();
    // The library's state before the new assets joins the load's step, so that one undo takes them too.
    if (pModel != nullptr)
    {
        pModel->AddAssetsToUndoBuffer(c_pszLoadTemplateLabel);
    }
    s.m_nMaterial = CConversionToolsNode::MakeMaterial(
        strFile, pModel != nullptr ? pModel->GetAssets() : nullptr, cNode.m_bHeightInMaterial);
    if (!cNode.m_bHeightInMaterial)
    {
        s.m_nDisplacement = cNode.MakeDisplacement(strFile);
    }
    return s;
}

void Dress(const CConversionToolsNode& cNode, CNodeHost* pGenerator, const SMadeAssets& sAssets)
{
    pGenerator->ReplaceMaterialId(0, sAssets.m_nMaterial, c_nBranchMaterial, false, false);
    pGenerator->ReplaceRoughnessId(cNode.m_bHeightInMaterial ? c_nMaterialHeight : sAssets.m_nDisplacement,
                                   c_nBranchDisplacementSource);
}

// Whether the internal template is there to be loaded (the folder that CTreeModel::AddInternalTemplate
// reads); when it is not, the action says so and stops before it exports or makes anything.
bool TemplateAvailable(const char* pszTemplate)
{
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
    const std::string strPath = strExe + "/../internal_templates/" + pszTemplate;
    if (QFile::exists(QString::fromStdString(strPath)))
    {
        return true;
    }
    OrlWarning("The internal template \"%s\" is missing: nothing is converted.\n", strPath.c_str());
    return false;
}

// The file of the maps a conversion to szTemplate starts from: empty, with nothing exported, without a
// model or the template; empty too when the export refuses (with a console warning) a node without a tile,
// an empty course among them, or when the node has no samples.
std::string ConversionMaps(CConversionToolsNode& cNode, CNodeModelHost* pModel, const char* szTemplate)
{
    if (pModel == nullptr || !TemplateAvailable(szTemplate))
    {
        return std::string();
    }
    const std::string strFile = cNode.ActionExportMaps(cNode.m_fTileAspect);
    return cNode.m_vSamples.empty() ? std::string() : strFile;
}

void SegmentProfiles(CConversionToolsNode& cNode, CNodeHost* pGenerator)
{
    if (cNode.RecordEnumeration(CConversionToolsNode::REC_SEGMENT_STYLE) != 1 ||
        cNode.m_vTileDeviations.empty())
    {
        return;
    }
    SetProfile(pGenerator, c_uiBranchLengthSegments, cNode.m_vTileDeviations, 1.0f, 0.0f);
    SetProfile(pGenerator, c_uiBranchRadialSegments, cNode.m_vTileDeviations, 0.5f, 0.5f);
}
} // namespace

void CConversionToolsNode::ActionConvertToTrunk()
{
    CNodeModelHost* pModel = GetModelHost();
    const std::string strFile = ConversionMaps(*this, pModel, "convert_to_trunk.dvt");
    if (strFile.empty())
    {
        return;
    }
    CNodeHost* pTrunk = CNode::HostOf(pModel->AddInternalTemplate("convert_to_trunk.dvt", true));
    const SMadeAssets sAssets = MakeAssets(*this, strFile);
    if (pTrunk == nullptr)
    {
        return;
    }
    Dress(*this, pTrunk, sAssets);
    pTrunk->SetName("Trunk");
    SetCurveValue(pTrunk, c_uiBranchLength, m_vSamples.back().m_fLength);
    SetCurveValue(pTrunk, c_uiBranchRadius, m_fMeanRadius);
    SetCurveValue(pTrunk, c_uiBranchDisplacementAmount, m_fRadiusSpread);
    SegmentProfiles(*this, pTrunk);
}

void CConversionToolsNode::ActionConvertToBranch()
{
    CNodeModelHost* pModel = GetModelHost();
    const std::string strFile = ConversionMaps(*this, pModel, "convert_to_branch.dvt");
    if (strFile.empty())
    {
        return;
    }
    CNodeHost* pBranch = CNode::HostOf(pModel->AddInternalTemplate("convert_to_branch.dvt", false));
    if (pBranch == nullptr)
    {
        return;
    }
    const SMadeAssets sAssets = MakeAssets(*this, strFile);
    Dress(*this, pBranch, sAssets);
    pBranch->SetName("Branch");
    pBranch->SetLevel(1);
    const float fLength = m_vSamples.back().m_fLength;
    SetCurveValue(pBranch, c_uiBranchLength, fLength);
    SetCurveValue(pBranch, c_uiBranchRadius, m_fTileAspect * fLength / c_fTwoPi);
    SetCurveValue(pBranch, c_uiBranchDisplacementAmount, m_fRadiusSpread);
    SegmentProfiles(*this, pBranch);
}

void CConversionToolsNode::ActionConvertInPlace()
{
    if (m_eBlendSource != BLEND_FROM_BELOW)
    {
        OrlWarning("Conversion Warning: The blend source must be set to 'From below' in oder to perform a "
                   "'convert in place' action.\n");
        return;
    }
    CNode* pParent = GetNodeParent();
    CGenerator* pSourceGenerator = pParent != nullptr ? pParent->GetGenerator() : nullptr;
    CNodeHost* pSource = CNode::HostOf(pSourceGenerator);
    if (pSource == nullptr)
    {
        return;
    }
    const int nParentLevel = pSource->GetLevel();
    CNodeModelHost* pModel = GetModelHost();
    const std::string strFile = ConversionMaps(*this, pModel, "convert_in_place.dvt");
    if (strFile.empty())
    {
        return;
    }
    CGenerator* pStitchGenerator = pModel->AddInternalTemplate("convert_in_place.dvt", true);
    CNodeHost* pStitch = CNode::HostOf(pStitchGenerator);
    CNodeHost* pBranch = nullptr;
    if (pStitch != nullptr)
    {
        std::vector<CGenerator*> vDescendants;
        pModel->GetAllDescendantsOf(pStitchGenerator, vDescendants);
        for (CGenerator* pDescendantGenerator : vDescendants)
        {
            CNodeHost* pDescendant = CNode::HostOf(pDescendantGenerator);
            pDescendant->SetLevel(pDescendant->GetLevel() + nParentLevel);
        }
        pBranch = vDescendants.size() == 1 ? CNode::HostOf(vDescendants.front()) : nullptr;
    }
    const SMadeAssets sAssets = MakeAssets(*this, strFile);
    CopySpotToStitch();
    if (pStitch != nullptr)
    {
        pStitch->SetLevel(nParentLevel + 1);
        // The link to the mesh's generator replaces the one to the tree that the load made; it is a
        // created object of the same step.
        if (CLink* pLink = pModel->NewLink(pSourceGenerator, pStitchGenerator))
        {
            if (OrlSysApp::m_pOrlSysApp != nullptr)
            {
                OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pLink, c_pszLoadTemplateLabel, true);
            }
        }
        pStitch->SetEverBeenLinked(true);
        pStitch->ReplaceMaterialId(0, sAssets.m_nMaterial, c_nStitchBandMaterial, false, false);
        if (OrlProperty* pInPlace = pStitch->GetDerivedProperty(c_uiStitchInPlace))
        {
            pInPlace->SetAsBool(true);
        }
    }
    if (pBranch != nullptr)
    {
        Dress(*this, pBranch, sAssets);
        SetCurveValue(pBranch, c_uiBranchDisplacementAmount, m_fRadiusSpread);
        const float fTargets = static_cast<float>(RecordInt(REC_TARGET_POLYGONS));
        const float fLength = m_vSamples.back().m_fLength;
        if (m_fTileAspect > 0.0f && fLength > 0.0f && m_fMeanRadius > 0.0f && std::isfinite(m_fTileAspect))
        {
            const float x = 0.5f * fTargets / m_fTileAspect;
            SetCurveValue(pBranch, c_uiBranchLengthDensity, std::sqrt(x) / (fLength / m_fMeanRadius));
        }
        else
        {
            OrlWarning(
                "The converted region has a tile aspect of %g, a length of %g and a mean radius of %g: "
                "the branch keeps its template's segment density.\n",
                static_cast<double>(m_fTileAspect), static_cast<double>(fLength),
                static_cast<double>(m_fMeanRadius));
        }
    }
    // The source's hiding belongs to the same step as the load, so that one undo shows it again. A
    // template that did not load leaves nothing in the mesh's place: it stays shown then.
    if (pStitch != nullptr)
    {
        RecordForUndo(pSource);
        pSource->Hide(true);
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->OrganizeSandbox(false);
        OrlSysApp::m_pOrlSysApp->RedrawGenerationEditor(true);
    }
}

void CConversionToolsNode::CopySpotToStitch()
{
    if (!m_bValidPosition.load() || m_vSamples.empty())
    {
        return;
    }
    CStitchNode::m_vecPosBuffer = m_vSamples.front().m_vPos;
    CStitchNode::m_matOrientBuffer = m_vSamples.front().m_cBasis;
    CStitchNode::m_bBufferValid = true;
}
