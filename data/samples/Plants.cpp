// The shipped plants. A plant is built as an artist builds it in the generation editor: spine generators
// of the branch kind for the trunk and each branch level, their values and curves set, leaf generators
// at the twigs, caps on the cut ends, and the wind wizard's preset for the plant's kind. The Games form
// has four levels of detail, fewer segments and batched leaf cards; the VFX form more rings and segments
// and leaf meshes.

#include "data/samples/Plants.h"

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// A curve through the points (x, y) given left to right, each with a flat handle of a third of the way to
// its neighbour.
OrlBezierSpline Through(const std::vector<OrlVec2>& vPoints)
{
    OrlBezierSpline cCurve;
    cCurve.Clear();
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        const OrlVec2 vecBefore = vPoints[i > 0 ? i - 1 : i];
        const OrlVec2 vecAfter = vPoints[i + 1 < vPoints.size() ? i + 1 : i];
        const OrlVec2 vecDirection(vecAfter.x - vecBefore.x, vecAfter.y - vecBefore.y);
        const float fLength = (vecAfter.x - vecBefore.x) / 6.0f;
        cCurve.AddControlPoint(vPoints[i], vecDirection, fLength);
    }
    return cCurve;
}

// What a builder sets on a model, collecting the first failure.
class CPlantBuilder
{
public:
    CPlantBuilder(CTreeModel& cModel, const std::string& strTextures, bool bGames)
        : m_cModel(cModel), m_strTextures(strTextures), m_bGames(bGames)
    {
    }

    const std::string& Error() const { return m_strError; }
    bool Games() const { return m_bGames; }
    CTreeModel& Model() { return m_cModel; }

    // A generator of the kind below pParent (the tree's start when null).
    CGenerator* Add(CGenerator* pParent, const char* szKind, const char* szName)
    {
        CGenerator* pGenerator =
            pParent != nullptr ? AddChildGenerator(m_cModel, pParent, szKind, szName)
                               : AddChildGenerator(m_cModel, m_cModel.GetTreeGenerator(), szKind, szName);
        if (pGenerator == nullptr)
            Fail(std::string("the generator ") + szName + " cannot be made");
        else
            m_mapKinds[pGenerator] = szKind;
        return pGenerator;
    }

    // Sets a property of the generator from text.
    void Set(CGenerator* pGenerator, const std::string& strProperty, const std::string& strValue)
    {
        if (pGenerator != nullptr && !m_cModel.EditProperty(pGenerator->GetName(), strProperty, strValue))
            Fail("cannot set " + strProperty + " of " + pGenerator->GetName());
    }
    void Set(CGenerator* pGenerator, const std::string& strProperty, float fValue)
    {
        Set(pGenerator, strProperty, Number(fValue));
    }

    // The curve of a property of the generator along its own node (the profile), or over its parent node
    // (the first parent level).
    void Profile(CGenerator* pGenerator, const std::string& strProperty, const OrlBezierSpline& cCurve)
    {
        if (OrlBezierSpline* pCurve = ProfileOf(pGenerator, strProperty))
            *pCurve = cCurve;
    }
    void Profile(CGenerator* pGenerator, const std::string& strProperty, OrlBezierSpline::EPreset ePreset)
    {
        if (OrlBezierSpline* pCurve = ProfileOf(pGenerator, strProperty))
            pCurve->SelectPreset(ePreset);
    }
    void OverParent(CGenerator* pGenerator, const std::string& strProperty, const OrlBezierSpline& cCurve)
    {
        CSplineProperty* pProperty = Curve(pGenerator, strProperty);
        if (pProperty == nullptr)
            return;
        pProperty->AllocateParentLevels(1);
        OrlBezierSpline* pLevel = pProperty->GetParentSpline(0);
        if (pLevel == nullptr)
        {
            Fail("no parent curve for " + strProperty);
            return;
        }
        *pLevel = cCurve;
        pProperty->MarkAsDirty();
    }

    // A value of the tree's start node.
    void SetStart(const std::string& strProperty, const std::string& strValue)
    {
        Set(m_cModel.GetTreeGenerator(), strProperty, strValue);
    }

    // A bark material of the colour map and normal map named (textures/plants/<stem>.png and
    // <stem>_normal.png); its id.
    int Bark(const std::string& strName, const std::string& strStem)
    {
        CAssets::SMaterial& sMaterial = NewMaterial(strName);
        Map(sMaterial, MAP_COLOR, strStem + ".png", MAP_SOURCE_RGB);
        Map(sMaterial, MAP_NORMAL, strStem + "_normal.png", MAP_SOURCE_RGB);
        return sMaterial.m_nId;
    }

    // A two-sided leaf material whose colour and opacity come from the picture, cut out by a card of
    // fWidth by 1 (the picture's aspect) bent by fFold across and fCurl along; its id.
    int Leaf(const std::string& strName, const std::string& strPicture, float fWidth, float fFold,
             float fCurl)
    {
        CAssets::SMaterial& sMaterial = NewMaterial(strName);
        Map(sMaterial, MAP_COLOR, strPicture, MAP_SOURCE_RGB);
        Map(sMaterial, MAP_OPACITY, strPicture, MAP_SOURCE_ALPHA);
        sMaterial.m_bTwoSided = true;
        const int nMaterial = sMaterial.m_nId;
        const int nCard = Card(strName + " card", fWidth, fFold, fCurl);
        m_cModel.GetAssets()->FindMaterial(nMaterial)->m_nCutoutMeshId = nCard;
        return nMaterial;
    }

    // Tells the generators of the new assets; before any generator takes one.
    void AssetsMade()
    {
        m_cModel.MaterialAssetsChanged(true, false, false);
        m_cModel.MeshAssetsChanged(true, false, false);
    }

    // The wind of the form's mode set up by the wind wizard's preset for the plant's kind (see
    // SWindWizardAnswers: 0 a stately shade tree, 1 a tall pine ...), in a light breeze.
    void Wind(int nTreeKind)
    {
        CFan* pFan = m_cModel.GetFan();
        if (pFan == nullptr || CFan::GetHost().m_pWizardGenerators == nullptr)
        {
            Fail("the model has no wind");
            return;
        }
        pFan->GetProperty("Settings:Mode")->SetAsInt(m_bGames ? 1 : 0);
        pFan->InvokeCalculate();
        bool bChanged = false;
        m_cModel.RandomizeWithSeed(1);
        m_cModel.ComputeNormal(bChanged);
        std::vector<SWindWizardGenerator> vGenerators;
        CFan::GetHost().m_pWizardGenerators(&m_cModel, vGenerators);
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = nTreeKind;
        sAnswers.m_nConditions = 1;
        for (const SWindWizardGenerator& sGenerator : vGenerators)
        {
            if (sGenerator.m_bRepresentsLeaves)
                sAnswers.m_vLeafChoices.push_back(CFan::PreselectLeafRow(sGenerator.m_strName));
        }
        pFan->ApplyWizardAnswers(sAnswers);
    }

private:
    void Fail(const std::string& strWhat)
    {
        if (m_strError.empty())
            m_strError = strWhat;
    }

    static std::string Number(float fValue)
    {
        char acText[32];
        std::snprintf(acText, sizeof(acText), "%.9g", static_cast<double>(fValue));
        return acText;
    }

    CSplineProperty* Curve(CGenerator* pGenerator, const std::string& strProperty)
    {
        if (pGenerator == nullptr)
            return nullptr;
        for (OrlProperty* pProperty : pGenerator->GetDerivedProperties())
        {
            if (pProperty != nullptr && pProperty->GetName() == strProperty)
                if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
                    return pCurve;
        }
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pGenerator->GetProperty(strProperty)))
            return pCurve;
        Fail(pGenerator->GetName() + " has no curve " + strProperty);
        return nullptr;
    }

    OrlBezierSpline* ProfileOf(CGenerator* pGenerator, const std::string& strProperty)
    {
        CSplineProperty* pProperty = Curve(pGenerator, strProperty);
        if (pProperty == nullptr)
            return nullptr;
        // A kind's record keeps its profile with the kind's template.
        const auto itKind = m_mapKinds.find(pGenerator);
        CNode* pTemplate = itKind != m_mapKinds.end() ? m_cModel.GetNodeTemplate(itKind->second) : nullptr;
        const std::map<std::string, int> mapNone;
        const std::map<std::string, int>& mapRecords =
            pTemplate != nullptr ? pTemplate->GetPropertyRecIndexMap() : mapNone;
        const auto itRecord = mapRecords.find(strProperty);
        OrlBezierSpline* pCurve =
            itRecord != mapRecords.end()
                ? pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRecord->second))
                : pProperty->AllocateProfileSpline();
        if (pCurve == nullptr)
            Fail("no profile for " + strProperty);
        pProperty->MarkAsDirty();
        return pCurve;
    }

    CAssets::SMaterial& NewMaterial(const std::string& strName)
    {
        CAssets& cAssets = *m_cModel.GetAssets();
        return cAssets.Materials()[cAssets.MakeNewMaterial(strName, -1)];
    }

    void Map(CAssets::SMaterial& sMaterial, EMapLayer eLayer, const std::string& strFile, int nSource)
    {
        CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[eLayer];
        sMap.m_strTexFilename = m_strTextures + "/" + strFile;
        sMap.m_nTexSource = nSource;
        sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
    }

    // A card of fWidth by 1 along +y (its foot at the origin) in three levels of 5 x 7, 3 x 4 and 2 x 2
    // vertices, its texture square over it whole; an embedded mesh, its id.
    int Card(const std::string& strName, float fWidth, float fFold, float fCurl)
    {
        CAssets& cAssets = *m_cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh(strName, -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.resize(3);
        const int anAcross[3] = {5, 3, 2};
        const int anAlong[3] = {7, 4, 2};
        for (int nLevel = 0; nLevel < 3; ++nLevel)
        {
            SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(nLevel)];
            sLod = SMeshInfo::SLod();
            const int nAcross = anAcross[nLevel];
            const int nAlong = anAlong[nLevel];
            for (int r = 0; r < nAlong; ++r)
            {
                const float v = static_cast<float>(r) / static_cast<float>(nAlong - 1);
                for (int c = 0; c < nAcross; ++c)
                {
                    const float u = static_cast<float>(c) / static_cast<float>(nAcross - 1);
                    const float x = (u - 0.5f) * fWidth;
                    SMeshAssetVertex sVertex;
                    sVertex.m_vecPosition = OrlVec3(x, v, fFold * x * x / (fWidth * fWidth) - fCurl * v * v);
                    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                    sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
                    sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
                    sVertex.m_vecTexCoords = OrlVec2(u, v);
                    sLod.m_vVertices.push_back(sVertex);
                }
            }
            for (int r = 0; r + 1 < nAlong; ++r)
            {
                for (int c = 0; c + 1 < nAcross; ++c)
                {
                    const int a = r * nAcross + c;
                    const int b = a + nAcross;
                    sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, b + 1, a, b + 1, b});
                }
            }
            sLod.FitExtentsToVertices();
        }
        cAssets.LoadMesh(&sMesh, -1);
        return sMesh.m_nId;
    }

    CTreeModel& m_cModel;
    std::string m_strTextures;
    bool m_bGames;
    std::string m_strError;
    std::map<const CGenerator*, std::string> m_mapKinds;
};

// A broadleaf tree: a flared, tapering trunk that divides into a rounded crown of three branch levels,
// twigs on the last, leaves along the twigs to their ends, caps on the cut ends.
std::string BuildBroadleaf(CTreeModel& cModel, const std::string& strTextures, bool bGames)
{
    CPlantBuilder b(cModel, strTextures, bGames);
    const int nBark = b.Bark("Furrowed bark", "bark_furrowed");
    const int nLeaf = b.Leaf("Broad leaf", "leaf_broad.png", 1.0f, 0.12f, 0.15f);
    b.AssetsMade();
    const std::string strBark = std::to_string(nBark);

    CGenerator* pTrunk = b.Add(nullptr, "Branch", "Trunk");
    CGenerator* pLimbs = b.Add(pTrunk, "Branch", "Limbs");
    CGenerator* pBranches = b.Add(pLimbs, "Branch", "Branches");
    CGenerator* pTwigs = b.Add(pBranches, "Branch", "Twigs");
    CGenerator* pCaps = b.Add(pLimbs, "Cap", "Caps");
    if (!b.Error().empty())
        return b.Error();

    // The trunk: upright, 14 long, flared at its foot and narrowing to a fifth of its radius.
    b.Set(pTrunk, "Spine:Orientation:Start angle", 0.5f);
    b.Set(pTrunk, "Spine:Length:Absolute", 20.0f);
    b.Set(pTrunk, "Skin:Radius:Absolute", 1.0f);
    b.Set(pTrunk, "Skin:Radius:+ % of parent", 0.0f);
    b.Profile(pTrunk, "Skin:Radius:Absolute",
              Through({{0.0f, 1.0f}, {0.15f, 0.72f}, {0.6f, 0.45f}, {1.0f, 0.12f}}));
    b.Set(pTrunk, "Spine:Noise:Early:Amount", 0.4f);
    b.Set(pTrunk, "Displacement:Flares:Radius", 0.9f);
    b.Set(pTrunk, "Segments:Radial:Absolute", bGames ? 10.0f : 24.0f);
    b.Set(pTrunk, "Segments:Length:Absolute", bGames ? 10.0f : 30.0f);
    b.Set(pTrunk, "Materials:Branch:0:Material", strBark);
    b.Set(pTrunk, "UV Mapping:U:Absolute", 2.0f);

    // The limbs: from a third of the way up, spreading, longest low in the crown.
    b.Set(pLimbs, "Generation:Frequency", 11.0f);
    b.Set(pLimbs, "Generation:First", 0.3f);
    b.Set(pLimbs, "Generation:Last", 0.95f);
    b.Set(pLimbs, "Spine:Orientation:Start angle", 0.22f);
    b.Set(pLimbs, "Spine:Length:Absolute", 13.0f);
    b.OverParent(pLimbs, "Spine:Length:Absolute", Through({{0.0f, 0.85f}, {0.35f, 1.0f}, {1.0f, 0.35f}}));
    b.Set(pLimbs, "Skin:Radius:+ % of parent", 0.5f);
    b.Profile(pLimbs, "Skin:Radius:Absolute", Through({{0.0f, 1.0f}, {1.0f, 0.25f}}));
    b.Set(pLimbs, "Spine:Shape:Gravity", 0.0f);
    b.Set(pLimbs, "Spine:Noise:Early:Amount", 0.8f);
    b.Set(pLimbs, "Segments:Radial:Absolute", bGames ? 6.0f : 14.0f);
    b.Set(pLimbs, "Segments:Length:Absolute", bGames ? 8.0f : 20.0f);
    b.Set(pLimbs, "Materials:Branch:0:Material", strBark);
    b.Set(pLimbs, "Skin:Welding:Enabled", "true");

    // The branches: along the limbs' outer part, shorter towards the tips.
    b.Set(pBranches, "Generation:Frequency", bGames ? 7.0f : 9.0f);
    b.Set(pBranches, "Generation:First", 0.2f);
    b.Set(pBranches, "Generation:Last", 1.0f);
    b.Set(pBranches, "Spine:Orientation:Start angle", 0.25f);
    b.Set(pBranches, "Spine:Length:Absolute", 5.0f);
    b.OverParent(pBranches, "Spine:Length:Absolute", Through({{0.0f, 1.0f}, {1.0f, 0.4f}}));
    b.Set(pBranches, "Skin:Radius:Absolute", 0.14f);
    b.Set(pBranches, "Skin:Radius:+ % of parent", 0.0f);
    b.Profile(pBranches, "Skin:Radius:Absolute", OrlBezierSpline::PRESET_LINEAR_DECAY);
    b.Set(pBranches, "Spine:Noise:Early:Amount", 1.0f);
    b.Set(pBranches, "Spine:Shape:Gravity", 0.02f);
    b.Set(pBranches, "Segments:Radial:Absolute", bGames ? 4.0f : 8.0f);
    b.Set(pBranches, "Segments:Length:Absolute", bGames ? 4.0f : 10.0f);
    b.Set(pBranches, "Materials:Branch:0:Material", strBark);

    // The twigs.
    b.Set(pTwigs, "Generation:Frequency", bGames ? 5.0f : 7.0f);
    b.Set(pTwigs, "Generation:First", 0.3f);
    b.Set(pTwigs, "Generation:Last", 1.0f);
    b.Set(pTwigs, "Spine:Orientation:Start angle", 0.2f);
    b.Set(pTwigs, "Spine:Length:Absolute", 1.6f);
    b.Set(pTwigs, "Skin:Radius:Absolute", 0.04f);
    b.Set(pTwigs, "Skin:Radius:+ % of parent", 0.0f);
    b.Set(pTwigs, "Spine:Noise:Early:Amount", 1.0f);
    b.Set(pTwigs, "Segments:Radial:Absolute", bGames ? 3.0f : 5.0f);
    b.Set(pTwigs, "Segments:Length:Absolute", bGames ? 2.0f : 5.0f);
    b.Set(pTwigs, "Materials:Branch:0:Material", strBark);

    // Caps close the limbs' cut ends.
    b.Set(pCaps, "Generation:Shared:Extend parent", "1");

    // Leaves along the twigs' outer half to their ends.
    CGenerator* pLeaves = b.Add(pTwigs, bGames ? "BatchedLeaf" : "Leaf Mesh", "Leaves");
    if (!b.Error().empty())
        return b.Error();
    b.Set(pLeaves, "Generation:Frequency", bGames ? 9.0f : 10.0f);
    b.Set(pLeaves, "Generation:First", 0.35f);
    b.Set(pLeaves, "Generation:Last", 1.0f);
    b.Set(pLeaves, "Leaves:Size", bGames ? 0.9f : 0.6f);
    if (bGames)
    {
        auto* pTypes = dynamic_cast<OrlMultiProperty*>(pLeaves->GetProperty("Leaves:Type"));
        if (pTypes == nullptr || pTypes->GetNumGroups() < 1)
            return "the batched leaves have no leaf-type table";
        pTypes->GetProperty(0, 0)->SetAsInt(nLeaf);
        pTypes->GetProperty(0, 1)->SetAsInt(CAssets::c_nAnyCutout);
        b.SetStart("Dynamic LOD:Enabled", "true");
        b.SetStart("Dynamic LOD:Number", "4");
        // The last level a small one: a fifth of the branch detail, a third of the leaves.
        b.Profile(cModel.GetTreeGenerator(), "Dynamic LOD:Branches", Through({{0.0f, 1.0f}, {1.0f, 0.2f}}));
        b.Profile(cModel.GetTreeGenerator(), "Dynamic LOD:Leaves", Through({{0.0f, 1.0f}, {1.0f, 0.35f}}));
    }
    else
    {
        b.Set(pLeaves, "Leaves:Type:0:Material", std::to_string(nLeaf));
    }
    b.Wind(0);
    return b.Error();
}

const std::vector<SPlantKind> c_vPlants = {
    {"Broadleaf", "broadleaf", BuildBroadleaf},
};
} // namespace

const std::vector<SPlantKind>& PlantKinds()
{
    return c_vPlants;
}
