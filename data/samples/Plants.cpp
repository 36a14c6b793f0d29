// The shipped plants. A plant is built as an artist builds it in the generation editor: spine generators
// of the branch kind for the trunk and each branch level, their values and curves set, leaf generators
// at the twigs, caps on the cut ends, and the wind wizard's preset for the plant's kind. The Games form
// has four levels of detail, fewer segments and leaf meshes of coarse cards; the VFX form more rings and
// segments and leaf meshes of fine cards.

#include "data/samples/Plants.h"

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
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

    // An upright trunk fLength long, of fRadius at its foot narrowing along cRadius, with early noise
    // fNoise, flares of fFlares at its foot and the bark strBark wrapped twice around it.
    void UprightTrunk(CGenerator* pTrunk, float fLength, float fRadius, const OrlBezierSpline& cRadius,
                      float fNoise, float fFlares, const std::string& strBark)
    {
        Set(pTrunk, "Spine:Orientation:Start angle", 0.5f);
        Set(pTrunk, "Spine:Length:Absolute", fLength);
        Set(pTrunk, "Skin:Radius:Absolute", fRadius);
        Set(pTrunk, "Skin:Radius:+ % of parent", 0.0f);
        Profile(pTrunk, "Skin:Radius:Absolute", cRadius);
        Set(pTrunk, "Spine:Noise:Early:Amount", fNoise);
        Set(pTrunk, "Displacement:Flares:Radius", fFlares);
        Set(pTrunk, "Materials:Branch:0:Material", strBark);
        Set(pTrunk, "UV Mapping:U:Absolute", 2.0f);
    }

    // The segments of a branch level: around and along, fewer in the Games form.
    void Segments(CGenerator* pGenerator, float fRadialGames, float fRadialVfx, float fLengthGames,
                  float fLengthVfx)
    {
        Set(pGenerator, "Segments:Radial:Absolute", m_bGames ? fRadialGames : fRadialVfx);
        Set(pGenerator, "Segments:Length:Absolute", m_bGames ? fLengthGames : fLengthVfx);
    }

    // A branch level's length as a share of its parent's, following cCurve over the parent (its foot at
    // 0, its tip at 1): the share alone, so that the curve reaches the whole length.
    void ShareOfParent(CGenerator* pGenerator, float fShare, const OrlBezierSpline& cCurve)
    {
        Set(pGenerator, "Spine:Length:Absolute", 0.0f);
        Set(pGenerator, "Spine:Length:+ % of parent", fShare);
        OverParent(pGenerator, "Spine:Length:+ % of parent", cCurve);
    }

    // An export runs the leaf collision pass whatever the collision quality the window uses, and that pass
    // removes every leaf or frond that crosses another in its bucket: most of a dense needle spray, and all
    // but the heaviest frond of a crown whose fronds meet at its top (a frond also takes its stalk with it).
    // The plants' leaves and fronds are placed to overlap, so they stay out of the pass ("Nothing"), and
    // an export holds what the window shows.
    void KeepThroughCollision(CGenerator* pGenerator) { Set(pGenerator, "Collision:Style", "3"); }

    // The leaves of a plant below pParent, of the leaf material nMaterial: leaf meshes of the material's
    // card, whose levels (Card) step down with the levels of detail; null, with the failure kept, when they
    // cannot be made.
    CGenerator* Foliage(CGenerator* pParent, const char* szName, int nMaterial)
    {
        CGenerator* pLeaves = Add(pParent, "Leaf Mesh", szName);
        if (pLeaves == nullptr)
            return nullptr;
        KeepThroughCollision(pLeaves);
        Set(pLeaves, "Leaves:Type:0:Material", std::to_string(nMaterial));
        return pLeaves;
    }

    // In the Games form, the branch level's segments along and around fall with the levels of detail, to
    // fLast of their count at the last level.
    void GamesLevelSegments(CGenerator* pGenerator, float fLast = 0.35f)
    {
        if (!m_bGames)
            return;
        for (const char* szCurve : {"Dynamic LOD:Length segments", "Dynamic LOD:Radial segments"})
            Profile(pGenerator, szCurve, Through({{0.0f, 1.0f}, {1.0f, fLast}}));
    }

    // In the Games form, the length segments that a branch level adds for its length (fRelative of the
    // kind's own share): a real-time branch bends in fewer steps.
    void GamesLengthDetail(CGenerator* pGenerator, float fRelative)
    {
        if (m_bGames)
            Set(pGenerator, "Segments:Length: + Relative", fRelative);
    }

    // In the Games form, a thin branch level ends in a blunt tip of a third of its radius: a branch of few
    // segments that narrowed to a point would spend a large share of its triangles on the point's ring,
    // which has no area.
    void GamesBluntTips(CGenerator* pGenerator)
    {
        if (m_bGames)
            Profile(pGenerator, "Skin:Radius:Absolute", Through({{0.0f, 1.0f}, {1.0f, 0.33f}}));
    }

    // The Games form's four dynamic levels of detail, the last a small one: fBranches of the branch detail
    // (a fifth unless said) and fLeaves of the leaves (each leaf's card also steps to its coarser levels). A level keeps the square of that share of the
    // branches, the most visible first, so a plant of few branches needs a larger share to keep any.
    void GamesLevels(float fLeaves, float fBranches = 0.2f)
    {
        if (!m_bGames)
            return;
        SetStart("Dynamic LOD:Enabled", "true");
        SetStart("Dynamic LOD:Number", "4");
        Profile(m_cModel.GetTreeGenerator(), "Dynamic LOD:Branches",
                Through({{0.0f, 1.0f}, {1.0f, fBranches}}));
        Profile(m_cModel.GetTreeGenerator(), "Dynamic LOD:Leaves", Through({{0.0f, 1.0f}, {1.0f, fLeaves}}));
        // The leaves kept to the last level grow to two and a half times their size there, so that the
        // fewer leaves still fill the crown.
        SetStart("Dynamic LOD:Leaf Settings:Grow scale", "2.5");
    }

    // A two-sided frond material whose colour and opacity come from the picture; its id.
    int FrondMaterial(const std::string& strName, const std::string& strPicture)
    {
        CAssets::SMaterial& sMaterial = NewMaterial(strName);
        Map(sMaterial, MAP_COLOR, strPicture, MAP_SOURCE_RGB);
        Map(sMaterial, MAP_OPACITY, strPicture, MAP_SOURCE_ALPHA);
        sMaterial.m_bTwoSided = true;
        return sMaterial.m_nId;
    }

    // Fronds of the material nMaterial along each node of pParent, fWidth of their length wide.
    CGenerator* Fronds(CGenerator* pParent, const char* szName, int nMaterial, float fWidth)
    {
        CGenerator* pFronds = Add(pParent, "Frond", szName);
        KeepThroughCollision(pFronds);
        Set(pFronds, "Material:Frond:0:Material", std::to_string(nMaterial));
        Set(pFronds, "Shape:Scale:Width", fWidth);
        return pFronds;
    }

    // Tells the generators of the new assets; before any generator takes one.
    void AssetsMade()
    {
        m_cModel.MaterialAssetsChanged(true, false, false);
        m_cModel.MeshAssetsChanged(true, false, false);
    }

    // The wind of the form's mode set up by the wind wizard's preset for the plant's kind and its leaves
    // (see SWindWizardAnswers: kinds 0 a stately shade tree, 1 a tall pine ...; leaves 0 small rustling
    // ones, 2 pine needles ...), in a light breeze.
    void Wind(int nTreeKind, int nLeafDescription = 0)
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
        sAnswers.m_nLeafDescription = nLeafDescription;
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
    // vertices (48, 12 and 2 triangles), or in the Games form of 3 x 3, 2 x 3 and 2 x 2 (8, 4 and 2: folded
    // and curled, curled, flat), its texture square over it whole; an embedded mesh, its id.
    int Card(const std::string& strName, float fWidth, float fFold, float fCurl)
    {
        CAssets& cAssets = *m_cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh(strName, -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.resize(3);
        const int anAcross[3] = {m_bGames ? 3 : 5, m_bGames ? 2 : 3, 2};
        const int anAlong[3] = {m_bGames ? 3 : 7, m_bGames ? 3 : 4, 2};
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
    b.Segments(pTrunk, 10.0f, 24.0f, 10.0f, 30.0f);
    b.GamesLevelSegments(pTrunk);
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
    b.Segments(pLimbs, 6.0f, 14.0f, 8.0f, 20.0f);
    b.GamesLevelSegments(pLimbs);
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
    b.Segments(pBranches, 4.0f, 8.0f, 4.0f, 10.0f);
    b.GamesLengthDetail(pBranches, 0.3f);
    b.GamesBluntTips(pBranches);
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
    b.Segments(pTwigs, 3.0f, 5.0f, 2.0f, 5.0f);
    b.GamesLengthDetail(pTwigs, 0.0f);
    b.GamesBluntTips(pTwigs);
    b.Set(pTwigs, "Materials:Branch:0:Material", strBark);

    // Caps close the limbs' cut ends.
    b.Set(pCaps, "Generation:Shared:Extend parent", "1");

    // Surface roots: a ring of flared roots leaving the trunk's foot and bending down into the ground.
    CGenerator* pRoots = b.Add(pTrunk, "Branch", "Roots");
    if (!b.Error().empty())
        return b.Error();
    b.Set(pRoots, "Generation:Frequency", 7.0f);
    b.Set(pRoots, "Generation:Orientation:Balanced", "true");
    b.Set(pRoots, "Generation:First", 0.01f);
    b.Set(pRoots, "Generation:Last", 0.03f);
    b.Set(pRoots, "Spine:Orientation:Start angle", 0.56f);
    b.Set(pRoots, "Spine:Length:Absolute", 4.0f);
    b.Set(pRoots, "Spine:Length:+ % of parent", 0.0f);
    b.Set(pRoots, "Spine:Shape:Gravity", 0.08f);
    b.Set(pRoots, "Spine:Noise:Early:Amount", 0.6f);
    b.Set(pRoots, "Skin:Radius:+ % of parent", 0.4f);
    b.Profile(pRoots, "Skin:Radius:Absolute", OrlBezierSpline::PRESET_LINEAR_DECAY);
    b.Set(pRoots, "Displacement:Flares:Radius", 0.3f);
    b.Segments(pRoots, 5.0f, 10.0f, 5.0f, 12.0f);
    b.GamesLevelSegments(pRoots);
    b.Set(pRoots, "Materials:Branch:0:Material", strBark);

    // Leaves along the twigs' outer half to their ends.
    CGenerator* pLeaves = b.Foliage(pTwigs, "Leaves", nLeaf);
    if (!b.Error().empty())
        return b.Error();
    b.Set(pLeaves, "Generation:Frequency", bGames ? 9.0f : 10.0f);
    b.Set(pLeaves, "Generation:First", 0.35f);
    b.Set(pLeaves, "Generation:Last", 1.0f);
    b.Set(pLeaves, "Leaves:Size", bGames ? 0.9f : 0.6f);
    b.GamesLevels(0.55f);
    b.Wind(0);
    return b.Error();
}

// A conifer: a straight trunk tapering to a point, whorls of near-level branches whose length falls from
// the lowest to the top, so that the crown is a cone, side shoots on them and needle sprays along both.
std::string BuildConifer(CTreeModel& cModel, const std::string& strTextures, bool bGames)
{
    CPlantBuilder b(cModel, strTextures, bGames);
    const int nBark = b.Bark("Furrowed bark", "bark_furrowed");
    const int nNeedles = b.Leaf("Needle leaf", "needles.png", 1.0f, 0.1f, 0.1f);
    b.AssetsMade();
    const std::string strBark = std::to_string(nBark);

    CGenerator* pTrunk = b.Add(nullptr, "Branch", "Trunk");
    CGenerator* pWhorls = b.Add(pTrunk, "Branch", "Whorls");
    CGenerator* pShoots = b.Add(pWhorls, "Branch", "Shoots");
    if (!b.Error().empty())
        return b.Error();

    // The trunk: upright and straight, 24 long, a little flared, narrowing to a point.
    b.UprightTrunk(pTrunk, 24.0f, 0.8f, Through({{0.0f, 1.0f}, {0.1f, 0.75f}, {1.0f, 0.04f}}), 0.1f, 0.5f,
                   strBark);
    b.Segments(pTrunk, 8.0f, 20.0f, 10.0f, 30.0f);
    b.GamesLevelSegments(pTrunk);

    // The whorls: five branches at each of many steps up the trunk, near level, drooping a little, from
    // two fifths of the trunk's length at the foot of the crown to a twentieth at its top.
    b.Set(pWhorls, "Generation:Steps:Enabled", "true");
    b.Set(pWhorls, "Generation:Steps:Number", bGames ? 12.0f : 16.0f);
    b.Set(pWhorls, "Generation:Frequency", bGames ? 60.0f : 80.0f);
    b.Set(pWhorls, "Generation:Orientation:Balanced", "true");
    b.Set(pWhorls, "Generation:First", 0.12f);
    b.Set(pWhorls, "Generation:Last", 0.97f);
    b.Set(pWhorls, "Spine:Orientation:Start angle", 0.42f);
    b.ShareOfParent(pWhorls, 0.4f, Through({{0.0f, 1.0f}, {0.5f, 0.55f}, {1.0f, 0.05f}}));
    b.Set(pWhorls, "Skin:Radius:+ % of parent", 0.3f);
    b.Profile(pWhorls, "Skin:Radius:Absolute", OrlBezierSpline::PRESET_LINEAR_DECAY);
    b.Set(pWhorls, "Spine:Shape:Gravity", 0.04f);
    b.Set(pWhorls, "Spine:Noise:Early:Amount", 0.3f);
    b.Segments(pWhorls, 4.0f, 8.0f, 5.0f, 12.0f);
    b.GamesLevelSegments(pWhorls);
    b.Set(pWhorls, "Materials:Branch:0:Material", strBark);

    // The side shoots, along the whorls' branches, shorter towards their tips.
    b.Set(pShoots, "Generation:Frequency", bGames ? 7.0f : 10.0f);
    b.Set(pShoots, "Generation:First", 0.15f);
    b.Set(pShoots, "Generation:Last", 0.95f);
    b.Set(pShoots, "Spine:Orientation:Start angle", 0.3f);
    b.ShareOfParent(pShoots, 0.3f, Through({{0.0f, 1.0f}, {1.0f, 0.3f}}));
    b.Set(pShoots, "Skin:Radius:Absolute", 0.04f);
    b.Set(pShoots, "Skin:Radius:+ % of parent", 0.0f);
    b.Set(pShoots, "Spine:Shape:Gravity", 0.05f);
    b.Set(pShoots, "Spine:Noise:Early:Amount", 0.5f);
    b.Segments(pShoots, 3.0f, 4.0f, 2.0f, 5.0f);
    b.GamesBluntTips(pShoots);
    b.Set(pShoots, "Materials:Branch:0:Material", strBark);

    // Needle sprays along the shoots and the whorls' outer part.
    for (CGenerator* pParent : {pShoots, pWhorls})
    {
        CGenerator* pNeedles = b.Foliage(pParent, pParent == pShoots ? "Needles" : "Whorl needles", nNeedles);
        if (!b.Error().empty())
            return b.Error();
        b.Set(pNeedles, "Generation:Frequency",
              pParent == pShoots ? (bGames ? 7.0f : 12.0f) : (bGames ? 6.0f : 10.0f));
        b.Set(pNeedles, "Generation:First", pParent == pShoots ? 0.05f : 0.3f);
        b.Set(pNeedles, "Generation:Last", 1.0f);
        b.Set(pNeedles, "Leaves:Size", bGames ? 2.6f : 1.8f);
    }
    b.GamesLevels(0.35f);
    b.Wind(1, 2);
    return b.Error();
}

// A palm: a bare trunk leaning out and curving back up, barely tapering, and at its top a crown of long
// arching frond stalks, each carrying a frond of leaflets.
std::string BuildPalm(CTreeModel& cModel, const std::string& strTextures, bool bGames)
{
    CPlantBuilder b(cModel, strTextures, bGames);
    const int nBark = b.Bark("Furrowed bark", "bark_furrowed");
    const int nFrond = b.FrondMaterial("Palm frond leaf", "frond_palm.png");
    b.AssetsMade();
    const std::string strBark = std::to_string(nBark);

    CGenerator* pTrunk = b.Add(nullptr, "Branch", "Trunk");
    CGenerator* pStalks = b.Add(pTrunk, "Branch", "Frond stalks");
    if (!b.Error().empty())
        return b.Error();

    b.Set(pTrunk, "Spine:Orientation:Start angle", 0.4f);
    b.Set(pTrunk, "Spine:Length:Absolute", 16.0f);
    b.Set(pTrunk, "Spine:Shape:Gravity", -0.04f);
    b.Set(pTrunk, "Skin:Radius:Absolute", 0.45f);
    b.Set(pTrunk, "Skin:Radius:+ % of parent", 0.0f);
    b.Profile(pTrunk, "Skin:Radius:Absolute", Through({{0.0f, 1.0f}, {0.08f, 0.75f}, {1.0f, 0.6f}}));
    b.Set(pTrunk, "Displacement:Flares:Radius", 0.4f);
    b.Segments(pTrunk, 8.0f, 20.0f, 12.0f, 32.0f);
    b.Set(pTrunk, "Materials:Branch:0:Material", strBark);
    b.Set(pTrunk, "UV Mapping:U:Absolute", 2.0f);

    // The crown: stalks all round the trunk's top, rising and arching down under their weight.
    b.Set(pStalks, "Generation:Frequency", bGames ? 14.0f : 18.0f);
    b.Set(pStalks, "Generation:Orientation:Balanced", "true");
    b.Set(pStalks, "Generation:First", 0.96f);
    b.Set(pStalks, "Generation:Last", 1.0f);
    b.Set(pStalks, "Spine:Orientation:Start angle", 0.3f);
    b.Set(pStalks, "Spine:Length:Absolute", 7.0f);
    b.Set(pStalks, "Spine:Length:+ % of parent", 0.0f);
    b.Set(pStalks, "Spine:Shape:Gravity", 0.12f);
    b.Set(pStalks, "Skin:Radius:Absolute", 0.07f);
    b.Set(pStalks, "Skin:Radius:+ % of parent", 0.0f);
    b.Profile(pStalks, "Skin:Radius:Absolute", OrlBezierSpline::PRESET_LINEAR_DECAY);
    b.Segments(pStalks, 3.0f, 6.0f, 8.0f, 16.0f);
    b.Set(pStalks, "Materials:Branch:0:Material", strBark);

    CGenerator* pFronds = b.Fronds(pStalks, "Fronds", nFrond, 0.35f);
    b.Set(pFronds, "Shape:Fold", 0.25f);
    // Fifteen branches in all: a share of 0.3 keeps one, the trunk, at the last level (a fifth kept none).
    b.GamesLevels(0.5f, 0.3f);
    b.Wind(3, 3);
    return b.Error();
}

// Stems of a plant that all rise from its foot, fanned round it: fStems of them from within fSpread of
// the start's disc, at fAngle from upright, fLength long and fRadius thick.
void StemsFromTheGround(CPlantBuilder& b, CGenerator* pStems, float fStems, float fSpread, float fAngle,
                        float fLength, float fRadius)
{
    b.Set(pStems, "Generation:Frequency", fStems);
    b.Set(pStems, "Generation:First", 0.0f);
    b.Set(pStems, "Generation:Last", fSpread);
    b.Set(pStems, "Generation:Orientation:Balanced", "true");
    b.Set(pStems, "Spine:Orientation:Start angle", 0.5f - fAngle);
    b.Set(pStems, "Spine:Length:Absolute", fLength);
    b.Set(pStems, "Skin:Radius:Absolute", fRadius);
    b.Set(pStems, "Skin:Radius:+ % of parent", 0.0f);
    b.Profile(pStems, "Skin:Radius:Absolute", OrlBezierSpline::PRESET_LINEAR_DECAY);
    b.Set(pStems, "Displacement:Flares:Radius", 0.0f);
}

// A shrub: many stems rising from the ground, fanning out, branching twice and dense with compound
// leaves.
std::string BuildShrub(CTreeModel& cModel, const std::string& strTextures, bool bGames)
{
    CPlantBuilder b(cModel, strTextures, bGames);
    const int nBark = b.Bark("Furrowed bark", "bark_furrowed");
    const int nLeaf = b.Leaf("Compound leaf", "leaf_compound.png", 1.0f, 0.1f, 0.1f);
    b.AssetsMade();
    const std::string strBark = std::to_string(nBark);

    CGenerator* pStems = b.Add(nullptr, "Branch", "Stems");
    CGenerator* pBranches = b.Add(pStems, "Branch", "Branches");
    if (!b.Error().empty())
        return b.Error();

    StemsFromTheGround(b, pStems, bGames ? 12.0f : 16.0f, 0.25f, 0.1f, 6.0f, 0.08f);
    b.Set(pStems, "Spine:Noise:Early:Amount", 0.6f);
    b.Set(pStems, "Spine:Shape:Gravity", 0.02f);
    b.Segments(pStems, 5.0f, 10.0f, 6.0f, 14.0f);
    b.Set(pStems, "Materials:Branch:0:Material", strBark);

    b.Set(pBranches, "Generation:Frequency", bGames ? 6.0f : 8.0f);
    b.Set(pBranches, "Generation:First", 0.25f);
    b.Set(pBranches, "Generation:Last", 1.0f);
    b.Set(pBranches, "Spine:Orientation:Start angle", 0.25f);
    b.ShareOfParent(pBranches, 0.45f, Through({{0.0f, 1.0f}, {1.0f, 0.4f}}));
    b.Set(pBranches, "Skin:Radius:Absolute", 0.04f);
    b.Set(pBranches, "Skin:Radius:+ % of parent", 0.0f);
    b.Set(pBranches, "Spine:Noise:Early:Amount", 0.8f);
    b.Set(pBranches, "Spine:Shape:Gravity", 0.03f);
    b.Segments(pBranches, 3.0f, 5.0f, 3.0f, 8.0f);
    b.Set(pBranches, "Materials:Branch:0:Material", strBark);

    for (CGenerator* pParent : {pBranches, pStems})
    {
        CGenerator* pLeaves = b.Foliage(pParent, pParent == pStems ? "Stem leaves" : "Leaves", nLeaf);
        if (!b.Error().empty())
            return b.Error();
        b.Set(pLeaves, "Generation:Frequency", pParent == pStems ? 10.0f : (bGames ? 20.0f : 16.0f));
        b.Set(pLeaves, "Generation:First", pParent == pStems ? 0.4f : 0.1f);
        b.Set(pLeaves, "Generation:Last", 1.0f);
        b.Set(pLeaves, "Leaves:Size", bGames ? 1.0f : 0.75f);
    }
    b.GamesLevels(0.5f, 0.3f);
    b.Wind(4, 0);
    return b.Error();
}

// A fern: a tuft of fronds rising from its foot and arching out, each a stalk carrying its leaflets.
std::string BuildFern(CTreeModel& cModel, const std::string& strTextures, bool bGames)
{
    CPlantBuilder b(cModel, strTextures, bGames);
    const int nStalk = b.Bark("Pale stalk", "bark_pale");
    const int nFrond = b.FrondMaterial("Fern frond leaf", "frond_palm.png");
    b.AssetsMade();

    CGenerator* pStalks = b.Add(nullptr, "Branch", "Frond stalks");
    if (!b.Error().empty())
        return b.Error();
    StemsFromTheGround(b, pStalks, bGames ? 14.0f : 20.0f, 0.08f, 0.14f, 4.5f, 0.04f);
    b.Set(pStalks, "Spine:Shape:Gravity", 0.035f);
    b.Segments(pStalks, 3.0f, 5.0f, 6.0f, 14.0f);
    b.Set(pStalks, "Materials:Branch:0:Material", std::to_string(nStalk));

    CGenerator* pFronds = b.Fronds(pStalks, "Fronds", nFrond, 0.4f);
    b.Set(pFronds, "Shape:Boundary:Start", 0.15f);
    b.Set(pFronds, "Shape:Fold", 0.2f);
    b.GamesLevels(0.5f);
    b.Wind(6, 3);
    return b.Error();
}

// A birch-like tree: a slender pale trunk, limbs rising steeply, branches whose long thin twigs hang down,
// small leaves along the twigs.
std::string BuildBirch(CTreeModel& cModel, const std::string& strTextures, bool bGames)
{
    CPlantBuilder b(cModel, strTextures, bGames);
    const int nBark = b.Bark("Pale bark", "bark_pale");
    const int nLeaf = b.Leaf("Birch leaf", "leaf_broad.png", 1.0f, 0.12f, 0.1f);
    b.AssetsMade();
    const std::string strBark = std::to_string(nBark);

    CGenerator* pTrunk = b.Add(nullptr, "Branch", "Trunk");
    CGenerator* pLimbs = b.Add(pTrunk, "Branch", "Limbs");
    CGenerator* pTwigs = b.Add(pLimbs, "Branch", "Hanging twigs");
    CGenerator* pCaps = b.Add(pLimbs, "Cap", "Caps");
    if (!b.Error().empty())
        return b.Error();

    b.UprightTrunk(pTrunk, 22.0f, 0.5f, Through({{0.0f, 1.0f}, {0.1f, 0.8f}, {1.0f, 0.08f}}), 0.3f, 0.5f,
                   strBark);
    b.Segments(pTrunk, 8.0f, 20.0f, 10.0f, 30.0f);
    b.GamesLevelSegments(pTrunk);

    // The limbs rise steeply along the upper two thirds, longest low in the crown.
    b.Set(pLimbs, "Generation:Frequency", bGames ? 14.0f : 18.0f);
    b.Set(pLimbs, "Generation:First", 0.3f);
    b.Set(pLimbs, "Generation:Last", 0.97f);
    b.Set(pLimbs, "Spine:Orientation:Start angle", 0.17f);
    b.ShareOfParent(pLimbs, 0.35f, Through({{0.0f, 0.8f}, {0.3f, 1.0f}, {1.0f, 0.25f}}));
    b.Set(pLimbs, "Skin:Radius:+ % of parent", 0.4f);
    b.Profile(pLimbs, "Skin:Radius:Absolute", Through({{0.0f, 1.0f}, {1.0f, 0.25f}}));
    b.Set(pLimbs, "Spine:Noise:Early:Amount", 0.6f);
    b.Set(pLimbs, "Spine:Shape:Gravity", 0.02f);
    b.Segments(pLimbs, 5.0f, 10.0f, 6.0f, 16.0f);
    b.GamesLevelSegments(pLimbs);
    b.Set(pLimbs, "Materials:Branch:0:Material", strBark);
    b.Set(pLimbs, "Skin:Welding:Enabled", "true");
    b.Set(pCaps, "Generation:Shared:Extend parent", "1");

    // The twigs: long and thin, hanging from the limbs under their own weight.
    b.Set(pTwigs, "Generation:Frequency", bGames ? 10.0f : 14.0f);
    b.Set(pTwigs, "Generation:First", 0.2f);
    b.Set(pTwigs, "Generation:Last", 1.0f);
    b.Set(pTwigs, "Spine:Orientation:Start angle", 0.35f);
    b.Set(pTwigs, "Spine:Length:Absolute", 4.0f);
    b.Set(pTwigs, "Spine:Length:+ % of parent", 0.0f);
    b.Set(pTwigs, "Spine:Shape:Gravity", 0.35f);
    b.Set(pTwigs, "Skin:Radius:Absolute", 0.025f);
    b.Set(pTwigs, "Skin:Radius:+ % of parent", 0.0f);
    b.Segments(pTwigs, 3.0f, 4.0f, 5.0f, 10.0f);
    b.Set(pTwigs, "Materials:Branch:0:Material", strBark);

    CGenerator* pLeaves = b.Foliage(pTwigs, "Leaves", nLeaf);
    if (!b.Error().empty())
        return b.Error();
    b.Set(pLeaves, "Generation:Frequency", bGames ? 18.0f : 14.0f);
    b.Set(pLeaves, "Generation:First", 0.1f);
    b.Set(pLeaves, "Generation:Last", 1.0f);
    b.Set(pLeaves, "Leaves:Size", bGames ? 0.6f : 0.45f);
    b.GamesLevels(0.45f);
    b.Wind(2, 0);
    return b.Error();
}

const std::vector<SPlantKind> c_vPlants = {
    {"Broadleaf", "broadleaf", BuildBroadleaf},
    {"Conifer", "conifer", BuildConifer},
    {"Palm", "palm", BuildPalm},
    {"Shrub", "shrub", BuildShrub},
    {"Fern", "fern", BuildFern},
    {"Birch", "birch", BuildBirch},
};

const std::vector<SGeneratorTemplate> c_vTemplates = {
    {"Branch_level_with_twigs.dvt", "broadleaf", false, {"Branches", "Twigs", "Leaves"}},
    {"Leaf_cluster.dvt", "broadleaf", false, {"Leaves"}},
    {"Cap_set.dvt", "broadleaf", false, {"Caps"}},
    {"Root_flare_set.dvt", "broadleaf", false, {"Roots"}},
    {"Frond_crown.dvt", "palm", false, {"Frond stalks", "Fronds"}},
    {"Hanging_twigs.dvt", "birch", false, {"Hanging twigs", "Leaves"}},
    {"Whorled_branches.dvt", "conifer", false, {"Whorls", "Shoots", "Needles", "Whorl needles"}},
};
} // namespace

const std::vector<SPlantKind>& PlantKinds()
{
    return c_vPlants;
}

const std::vector<SGeneratorTemplate>& GeneratorTemplates()
{
    return c_vTemplates;
}
