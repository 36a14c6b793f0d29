/*
 * Builds generators from hand-filled property records and checks what they derive: plain
 * properties, curves, material groups, the seed group and profile curves. A test fills the shared
 * tables first and then calls Make(), because the derived properties already exist when the
 * constructor returns; the template node is the generator's link to those tables. Error cases are
 * read back from the messages that the test application records. The last two tests ask for
 * profile curves from a node loop and from parallel threads, and compare the pointers they get.
 */
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "model/generator/CUvPatchProperty.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/ValueFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using dvtest::CurveRecord;
using dvtest::CValueNode;
using dvtest::Record;
using dvtest::SKindTables;

class GeneratorDerivedTest : public ::testing::Test
{
protected:
    // SysApp() lives outside the fixture, so its state is cleared both here and in TearDown;
    // messages or a factory left by one test would otherwise reach the next.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeCurveColumn);
        // Two seed names give a generator two seed records, which several tests index as 0 and 1.
        // A test that assigns a fresh SKindTables loses these names and has to set its own.
        m_sTables.m_vSeedNames = {"Random Seeds:Base", "Random Seeds:Shape"};
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // Replaces the fixture's generator with one built from the current tables. The returned
    // reference is valid only until the next Make(), which destroys that generator; the model is
    // kept, so successive generators share it.
    CGenerator& Make()
    {
        // The old generator was given a raw pointer to the old template, so it must go before the
        // next line frees that template.
        m_pGenerator.reset();
        m_pTemplate = std::make_unique<CValueNode>(&m_sTables);
        m_pGenerator = std::make_unique<CGenerator>(&m_cModel, m_pTemplate.get());
        return *m_pGenerator;
    }
    // The names of the generator's properties in list order, keeping only those in vWanted.
    std::vector<std::string> ListedNames(const std::vector<std::string>& vWanted) const
    {
        // The order comes from the generator, not from vWanted. A wanted name that the generator
        // lacks is left out and one listed twice appears twice, so both show up when a test
        // compares the whole vector.
        std::vector<std::string> vNames;
        for (unsigned int i = 0; i < m_pGenerator->GetNumProperties(); ++i)
        {
            const std::string& strName = m_pGenerator->GetProperty(i)->GetName();
            if (std::find(vWanted.begin(), vWanted.end(), strName) != vWanted.end())
            {
                vNames.push_back(strName);
            }
        }
        return vNames;
    }

    // Declaration order matters: members are destroyed in reverse, so the generator goes first,
    // then the template it points to, then the model and the tables.
    SKindTables m_sTables;
    CTreeModel m_cModel;
    std::unique_ptr<CValueNode> m_pTemplate;
    std::unique_ptr<CGenerator> m_pGenerator;
};

// --- Records to properties --------------------------------------------------------------------------------

TEST_F(GeneratorDerivedTest, EachRecordBecomesAPropertyOfItsKindWithTheRecordsDefaults)
{
    enum EKind
    {
        ePlain,
        eCurve,
        eGroup
    };
    // One record with the property expected from it. eType is the type the property reports, which
    // can differ from the record's: the Integer curve reports ORL_REAL. fValue is compared for
    // curves only; plain properties are checked against the record's own default.
    struct SCase
    {
        const char* szWhat;
        SPropertyRec sRec;
        EKind eKind;
        OrlDataType eType;
        float fValue;
    };
    // The range 0 to 10 is used at the end of the test, where 40 is written and 10 is read back.
    SPropertyRec sInt = Record("Int", ORL_INTEGER, 4.0f);
    sInt.m_fMin = 0.0f;
    sInt.m_fMax = 10.0f;
    SPropertyRec sUnsaved = Record("Unsaved", ORL_BOOLEAN, 1.0f);
    sUnsaved.m_bSaved = false;
    // An Integer record with default 3 and variance 1 still becomes a curve that holds floats, 3.0
    // and 1.0; m_bInteger on the curve keeps the record's type.
    SPropertyRec sIntCurve = CurveRecord("IntCurve", 0.0f, 0.0f, 0);
    sIntCurve.m_eDataType = ORL_INTEGER;
    sIntCurve.m_cDefault = 3;
    sIntCurve.m_cVariance = 1;
    SPropertyRec sProfile = CurveRecord("Profile", 0.5f, 0.25f, 1);
    sProfile.m_bParentCurve = false;
    sProfile.m_bProfileCurve = true;
    sProfile.m_bDistributionCurve = true;
    sProfile.m_eProfileCurvePreset = OrlBezierSpline::PRESET_LINEAR_DECAY;
    // Neither a parent nor a profile curve is asked for, yet m_bCurveWithoutCurves still makes
    // this a spline property, one that starts with no splines at all.
    SPropertyRec sOnly = CurveRecord("Only", 2.0f, 0.0f, -1);
    sOnly.m_bParentCurve = false;
    sOnly.m_bCurveWithoutCurves = true;
    SPropertyRec sGroup = Record("Group", ORL_INTEGER, 0.0f, 0);
    sGroup.m_bMaterialGroup = true;
    sGroup.m_bMaterialAsset = true;
    // The position in this list is also the record index. The checks after the loop use 1, 3 and 5
    // for the plain Integer, the parent curve and the profile curve, so a new case belongs at the
    // end.
    const std::vector<SCase> vCases = {
        {"plain Real", Record("Real", ORL_REAL, 2.5f), ePlain, ORL_REAL, 2.5f},
        {"plain Integer", sInt, ePlain, ORL_INTEGER, 4.0f},
        {"unsaved Boolean", sUnsaved, ePlain, ORL_BOOLEAN, 1.0f},
        {"parent curve", CurveRecord("Curve", 0.5f, 0.1f, 0, OrlBezierSpline::PRESET_LINEAR_DECAY), eCurve,
         ORL_REAL, 0.5f},
        {"Integer curve", sIntCurve, eCurve, ORL_REAL, 3.0f},
        {"profile curve", sProfile, eCurve, ORL_REAL, 0.5f},
        {"curve without curves", sOnly, eCurve, ORL_REAL, 2.0f},
        {"material group", sGroup, eGroup, ORL_INTEGER, 0.0f},
    };
    for (const SCase& sCase : vCases)
    {
        m_sTables.Add(sCase.sRec);
    }
    CGenerator& cGenerator = Make();
    // This stops the test on a wrong count, so the loop below can index cases and derived
    // properties with the same number.
    ASSERT_EQ(cGenerator.GetDerivedProperties().size(), vCases.size());

    for (unsigned int i = 0; i < vCases.size(); ++i)
    {
        const SCase& sCase = vCases[i];
        OrlProperty* pProperty = cGenerator.GetDerivedProperty(i);
        ASSERT_NE(pProperty, nullptr) << sCase.szWhat;
        EXPECT_EQ(pProperty->GetName(), sCase.sRec.m_strName);
        EXPECT_EQ(pProperty->GetContainer(), &cGenerator);
        EXPECT_EQ(pProperty->IsSaved(), sCase.sRec.m_bSaved) << sCase.szWhat;
        EXPECT_EQ(pProperty->IsSplineProperty(), sCase.eKind == eCurve) << sCase.szWhat;
        EXPECT_EQ(pProperty->IsMultiProperty(), sCase.eKind == eGroup) << sCase.szWhat;
        EXPECT_EQ(pProperty->GetDataType(), sCase.eType) << sCase.szWhat;
        if (sCase.eKind == ePlain)
        {
            EXPECT_EQ(static_cast<OrlVariant>(*pProperty).GetInt(), sCase.sRec.m_cDefault.GetInt())
                << sCase.szWhat;
        }
        if (sCase.eKind == eCurve)
        {
            const auto& cCurve = *static_cast<CSplineProperty*>(pProperty);
            EXPECT_FLOAT_EQ(cCurve.m_fValue, sCase.fValue) << sCase.szWhat;
            // An Integer record holds its variance as an int, so it is read with GetInt and
            // converted before the comparison; the other curve records hold a float.
            EXPECT_FLOAT_EQ(cCurve.m_fVariance, sCase.sRec.m_eDataType == ORL_INTEGER
                                                    ? static_cast<float>(sCase.sRec.m_cVariance.GetInt())
                                                    : sCase.sRec.m_cVariance.GetFloat());
            EXPECT_EQ(cCurve.m_bInteger, sCase.sRec.m_eDataType == ORL_INTEGER) << sCase.szWhat;
            EXPECT_EQ(cCurve.m_bParentCurve, sCase.sRec.m_bParentCurve) << sCase.szWhat;
            EXPECT_EQ(cCurve.m_bProfileCurve, sCase.sRec.m_bProfileCurve) << sCase.szWhat;
            // A spline exists exactly when the record asks for it: the parent curve case has no
            // profile spline, and the profile case has no parent splines.
            EXPECT_EQ(cCurve.GetNumParentSplines() > 0, sCase.sRec.m_bParentCurve) << sCase.szWhat;
            EXPECT_EQ(cCurve.GetProfileSpline() != nullptr, sCase.sRec.m_bProfileCurve) << sCase.szWhat;
            EXPECT_EQ(cCurve.m_bDistributionCurve, sCase.sRec.m_bDistributionCurve) << sCase.szWhat;
        }
    }

    // The plain Integer is clamped to its range; the curves' presets come from the records.
    OrlProperty* pInt = cGenerator.GetDerivedProperty(1);
    pInt->SetAsInt(40);
    EXPECT_EQ(pInt->GetAsInt(), 10);
    auto* pCurve = static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(3));
    // Linear decay falls from 1 at position 0 to 0 at position 1, so at 0.25 it gives 1 - 0.25 =
    // 0.75. A curve left at a flat 1 would fail here.
    EXPECT_FLOAT_EQ(pCurve->GetParentSpline(0)->Evaluate(0.25f), 0.75f);
    auto* pProfile = static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(5));
    EXPECT_FLOAT_EQ(pProfile->GetProfileSpline()->Evaluate(0.25f), 0.75f);
    // The generator hands out the property's own spline, not a copy, so the pointers must be
    // equal.
    EXPECT_EQ(cGenerator.GetProfileCurveForDerivedProperty(5), pProfile->GetProfileSpline());
}

TEST_F(GeneratorDerivedTest, RecordFlagsReachTheCurveAndDisplayNamesReachTheProperty)
{
    SPropertyRec sRec = CurveRecord("Shape:Bend", 1.0f, 0.5f, 0);
    sRec.m_strDisplayName = "Bend";
    sRec.m_bAltGeneratorValue = true;
    sRec.m_bLodOnly = true;
    sRec.m_bClampParentCurve = true;
    sRec.m_bHasVariance = false;
    sRec.m_fMin = -2.0f;
    sRec.m_fMax = 3.0f;
    m_sTables.Add(sRec);
    // Entries pair with m_vSeedNames by index: the second seed shows the text given here, while
    // the first shows its full name.
    m_sTables.m_vSeedDisplayNames = {"", "Shape seed"};
    CGenerator& cGenerator = Make();

    auto* pCurve = static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(0));
    EXPECT_EQ(pCurve->GetDisplayName(), "Bend");
    EXPECT_TRUE(pCurve->m_bAltGeneratorValue);
    EXPECT_TRUE(pCurve->m_bLockFirstProfilePoint);
    EXPECT_TRUE(pCurve->m_bClampParentCurve);
    EXPECT_FALSE(pCurve->m_bHasVariance);
    EXPECT_FLOAT_EQ(pCurve->m_fValueMin, -2.0f);
    EXPECT_FLOAT_EQ(pCurve->m_fValueMax, 3.0f);
    EXPECT_EQ(cGenerator.GetSeedRecords()[0].m_pProperty->GetDisplayName(), "Random Seeds:Base");
    EXPECT_EQ(cGenerator.GetSeedRecords()[1].m_pProperty->GetDisplayName(), "Shape seed");
}

TEST_F(GeneratorDerivedTest, IntegerEnumerationsTakeTheirValuesOnlyWhenBothListsMatch)
{
    // Two names and two values match in length, so a name stands for the value at its place:
    // "High" is entry 1 and gives 9.
    SPropertyRec sValued = Record("Valued", ORL_INTEGER, 5.0f);
    sValued.m_vEnumerationNames = {"Low", "High"};
    sValued.m_vEnumerationValues = {5, 9};
    // Three names against one value do not match, so the value list is ignored and names stand for
    // their positions: "C" gives 2, and the 1 is not used.
    SPropertyRec sPositional = Record("Positional", ORL_INTEGER, 0.0f);
    sPositional.m_vEnumerationNames = {"A", "B", "C"};
    sPositional.m_vEnumerationValues = {1};
    m_sTables.Add(sValued);
    m_sTables.Add(sPositional);
    CGenerator& cGenerator = Make();

    struct SCase
    {
        unsigned int uiRecord;
        const char* szName;
        int nExpected;
    };
    for (const SCase& sCase : {SCase{0, "High", 9}, SCase{1, "C", 2}})
    {
        // Starting from -1, which no case expects, keeps a lookup that leaves the variable alone
        // from passing by chance.
        int nValue = -1;
        EXPECT_TRUE(cGenerator.GetDerivedProperty(sCase.uiRecord)
                        ->GetValueForEnumerationString(sCase.szName, nValue));
        EXPECT_EQ(nValue, sCase.nExpected) << sCase.szName;
    }
}

// --- The seed group -----------------------------------------------------------------------------------

TEST_F(GeneratorDerivedTest, TheSeedGroupSitsAtTheKindsSeedPositionOrAfterTheLastRecord)
{
    m_sTables.Add(Record("First", ORL_REAL, 0.0f));
    m_sTables.Add(Record("Second", ORL_REAL, 0.0f));
    // Base and Shape come from the fixture's seed names; the generator adds the other four itself,
    // two before them and two after. The group is expected in this order wherever it is placed.
    const std::vector<std::string> vSeeds = {"Random Seeds:Generation",    "Random Seeds:Forces",
                                             "Random Seeds:Base",          "Random Seeds:Shape",
                                             "Random Seeds:Randomize all", "Random Seeds:Style"};
    struct SCase
    {
        int nSeedIndex;
        std::vector<std::string> vBefore;
        std::vector<std::string> vAfter;
    };
    // The seed index counts places in the display order, not record numbers. With order {1, 0} the
    // records show as Second, First: index 0 puts the seeds ahead of both, 1 puts them between,
    // and 9, past the end, puts them after the last.
    for (const SCase& sCase : {SCase{0, {}, {"Second", "First"}}, SCase{1, {"Second"}, {"First"}},
                               SCase{9, {"Second", "First"}, {}}})
    {
        m_sTables.m_vOrder = {1, 0};
        m_sTables.m_nSeedIndex = sCase.nSeedIndex;
        Make();
        std::vector<std::string> vExpected = sCase.vBefore;
        vExpected.insert(vExpected.end(), vSeeds.begin(), vSeeds.end());
        vExpected.insert(vExpected.end(), sCase.vAfter.begin(), sCase.vAfter.end());
        // The wanted list holds just the seeds and the two records, so other properties the
        // generator may own do not disturb the comparison.
        std::vector<std::string> vWanted = vSeeds;
        vWanted.insert(vWanted.end(), {"First", "Second"});
        EXPECT_EQ(ListedNames(vWanted), vExpected) << "seed index " << sCase.nSeedIndex;
    }
    // m_pGenerator is still the one made in the last pass. "Optimal" stands for 1, while a new
    // generator's style is 0.
    int nOptimal = -1;
    EXPECT_TRUE(
        m_pGenerator->GetProperty("Random Seeds:Style")->GetValueForEnumerationString("Optimal", nOptimal));
    EXPECT_EQ(nOptimal, 1);
    EXPECT_EQ(m_pGenerator->GetProperty("Random Seeds:Style")->GetAsInt(), 0);
}

// A new generator's seeds are the next draws of its model's seed source, which the model seeded once from
// the seed clock: the seed records' in order, then the generation seed. Models made at one clock give
// their generators equal seeds, whatever else the process made in between; another clock, other seeds.
TEST_F(GeneratorDerivedTest, SeedsComeFromTheModelsSeedSourceSoModelsOfOneClockAgree)
{
    constexpr std::time_t c_tNow = 1700000123;
    // The generation seed is listed first here although it is drawn last; the expected vector
    // below uses the same layout.
    const auto Seeds = [](CGenerator& cGenerator)
    {
        return std::vector<int>{cGenerator.GetGenerationSeed(), cGenerator.GetSeedValue(0),
                                cGenerator.GetSeedValue(1)};
    };
    // Makes a model and a generator under a fixed clock and returns the generator's seeds. When
    // pExpected is given, it also receives the seeds worked out independently from the model's
    // source.
    const auto MadeAt = [this, &Seeds](std::time_t tClock, std::vector<int>* pExpected)
    {
        // The service takes a plain function pointer, so the lambdas cannot capture tClock; the
        // choice between two captureless ones stands in for that, and the unary plus gives both
        // branches the same pointer type. The scope has to open before the model is made, since
        // the model reads the clock when it seeds its source.
        const CModelServicesScope cClock(dvtest::ServicesWith(
            &SModelServices::m_pSeedClock,
            tClock == c_tNow ? +[]() { return c_tNow; } : +[]() { return c_tNow + 1; }));
        CTreeModel cModel;
        // A copy taken before the generator exists. The generator's draws do not advance it, so it
        // can replay the same sequence afterwards.
        CRandom cSource = cModel.GetSeedSource();
        CValueNode cTemplate(&m_sTables);
        CGenerator cGenerator(&cModel, &cTemplate);
        if (pExpected != nullptr)
        {
            // Scales a draw by 2 to the power 31, so 0.5 becomes 1073741824. The draw must be
            // below 1 for the result to fit an int.
            const auto Seed = [](float fValue)
            { return static_cast<int>(2147483648.0 * static_cast<double>(fValue)); };
            std::vector<int> vRecords;
            for (std::size_t i = 0; i < cGenerator.GetSeedRecords().size(); ++i)
            {
                vRecords.push_back(Seed(cSource.GetNext()));
            }
            // Pads with zeros to at least two entries, so reading vRecords[0] and [1] below is
            // valid even with fewer seed records. It does not shorten the list, and the generation
            // seed stays the draw after the last record's.
            vRecords.resize(std::max<std::size_t>(vRecords.size(), 2u), 0);
            *pExpected = {Seed(cSource.GetNext()), vRecords[0], vRecords[1]};
        }
        return Seeds(cGenerator);
    };
    std::vector<int> vExpected;
    const std::vector<int> vFirst = MadeAt(c_tNow, &vExpected);
    // Another model's generator in between.
    Make();
    const std::vector<int> vSecond = MadeAt(c_tNow, nullptr);
    const std::vector<int> vLater = MadeAt(c_tNow + 1, nullptr);
    EXPECT_EQ(vFirst, vExpected);
    EXPECT_EQ(vFirst, vSecond);
    EXPECT_NE(vFirst, vLater);
}

// --- Material groups ------------------------------------------------------------------------------------

TEST_F(GeneratorDerivedTest, MaterialGroupsGetTheirColumnsAndOneDefaultRowUnlessADocumentLoads)
{
    // vColumns holds the cell names of row 0 without the group name, in column order. vDefaults
    // covers only the leading Integer cells; the last column, Weight, is a curve and is checked
    // separately.
    struct SCase
    {
        const char* szWhat;
        bool bGeometry;
        bool bMesh;
        bool bSimpleLeaf;
        bool bLoading;
        std::vector<std::string> vColumns;
        std::vector<int> vDefaults;
    };
    // The optional columns shift the others: Geometry goes before Material, Mesh goes between
    // Material and Weight. The flags also change defaults: Geometry starts at 0, or at -3 with the
    // simple-leaf option, and Material starts at -3 when there is a Mesh column.
    const std::vector<SCase> vCases = {
        {"material only", false, false, false, false, {":0:Material", ":0:Weight"}, {0}},
        {"geometry", true, false, false, false, {":0:Geometry", ":0:Material", ":0:Weight"}, {0, 0}},
        {"simple-leaf geometry",
         true,
         false,
         true,
         false,
         {":0:Geometry", ":0:Material", ":0:Weight"},
         {-3, 0}},
        {"mesh", false, true, false, false, {":0:Material", ":0:Mesh", ":0:Weight"}, {-3, 0}},
        {"while loading", false, false, false, true, {}, {}},
    };
    for (const SCase& sCase : vCases)
    {
        // Starting from empty tables keeps the previous case's record from staying at index 0. The
        // assignment keeps the object's address, so the existing template's pointer to it remains
        // valid.
        m_sTables = SKindTables();
        SPropertyRec sRec = Record("Mat", ORL_INTEGER, 0.0f, 0);
        sRec.m_bMaterialGroup = true;
        sRec.m_bMaterialAsset = true;
        sRec.m_bGeometryColumn = sCase.bGeometry;
        sRec.m_bMeshColumn = sCase.bMesh;
        sRec.m_bSimpleLeafOption = sCase.bSimpleLeaf;
        m_sTables.m_vSeedNames = {"Random Seeds:Base"};
        m_sTables.Add(sRec);
        // The flag has to be set during construction, because that is when the default row is
        // added. It is reset right after, so the next case and the checks run without it.
        dvtest::SysApp().SetLoading(sCase.bLoading);
        CGenerator& cGenerator = Make();
        dvtest::SysApp().SetLoading(false);

        auto* pGroup = static_cast<OrlMultiProperty*>(cGenerator.GetDerivedProperty(0));
        ASSERT_TRUE(pGroup->IsMultiProperty()) << sCase.szWhat;
        // While a document loads the group itself is still made, but with no rows; there is then
        // no row 0 to read, hence the continue below.
        ASSERT_EQ(pGroup->GetNumGroups(), sCase.bLoading ? 0u : 1u) << sCase.szWhat;
        if (sCase.bLoading)
        {
            continue;
        }
        const std::vector<OrlProperty*> vRow = pGroup->GetPropertiesInGroup(0);
        ASSERT_EQ(vRow.size(), sCase.vColumns.size()) << sCase.szWhat;
        for (size_t c = 0; c < vRow.size(); ++c)
        {
            EXPECT_EQ(vRow[c]->GetName(), "Mat" + sCase.vColumns[c]) << sCase.szWhat;
        }
        for (size_t c = 0; c < sCase.vDefaults.size(); ++c)
        {
            EXPECT_EQ(vRow[c]->GetAsInt(), sCase.vDefaults[c]) << sCase.szWhat << " column " << c;
        }
        ASSERT_TRUE(vRow.back()->IsSplineProperty());
        EXPECT_FLOAT_EQ(static_cast<CSplineProperty*>(vRow.back())->m_fValue, 1.0f);
    }
}

// The application's factory: UV-patch cells of generators come from the generator itself.
OrlProperty* MakeAppCell(OrlDataType eType, OrlPropertyContainer* pOwner, const std::string& strName,
                         bool bSaved)
{
    // The cast gives null for an owner that is not a generator; such cells, and those of other
    // types, go to the fixture's usual factory.
    auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
    if (eType != ORL_UV_PATCH || pGenerator == nullptr)
    {
        return dvtest::MakeCurveColumn(eType, pOwner, strName, bSaved);
    }
    // The generator both creates the patch and adds it to its own list. It returns null when the
    // addition is refused, and that null is passed on as the factory's result.
    CUvPatchProperty* pPatch = pGenerator->CreateUvPatchProperty(strName);
    if (pPatch != nullptr)
    {
        pPatch->SetCustom(true);
    }
    return pPatch;
}

// A generator that refuses the properties whose names say so.
class CRefusingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Turns away a property with "Refused" anywhere in its name before the base class sees it.
    // Virtual calls made while the CGenerator constructor runs do not reach this override, so it
    // affects only properties added after construction.
    bool AddProperty(OrlProperty* pProperty) override
    {
        return pProperty->GetName().find("Refused") == std::string::npos &&
               CGenerator::AddProperty(pProperty);
    }
};

TEST_F(GeneratorDerivedTest, UvPatchColumnsAreTheGeneratorsOwnPatchPropertiesFollowingTheRowsMaterial)
{
    // Replaces the factory set in SetUp and must come before Make(), since the default row and its
    // patch cell are created during construction.
    dvtest::SysApp().SetCustomPropertyFactory(MakeAppCell);
    struct SCase
    {
        const char* szWhat;
        bool bGeometry;
        bool bMesh;
        // Column of the Material and of the UV patch.
        size_t uiMaterial;
        // The patch is the last column, so the row has uiPatch + 1 cells. With a mesh the row is
        // Material, Mesh, Weight, patch, which puts the patch at 3 and leaves the material at 0; a
        // geometry column moves the material to 1.
        size_t uiPatch;
    };
    for (const SCase& sCase :
         {SCase{"material and patch", false, false, 0, 2}, SCase{"with geometry", true, false, 1, 3},
          SCase{"with mesh", false, true, 0, 3}})
    {
        m_sTables = SKindTables();
        m_sTables.m_vSeedNames = {"Random Seeds:Base"};
        SPropertyRec sRec = Record("Mat", ORL_INTEGER, 0.0f, 0);
        sRec.m_bMaterialGroup = true;
        sRec.m_bMaterialAsset = true;
        sRec.m_bGeometryColumn = sCase.bGeometry;
        sRec.m_bMeshColumn = sCase.bMesh;
        sRec.m_bUvPatchColumn = true;
        m_sTables.Add(sRec);
        CGenerator& cGenerator = Make();

        auto* pGroup = static_cast<OrlMultiProperty*>(cGenerator.GetDerivedProperty(0));
        ASSERT_TRUE(pGroup->IsMultiProperty()) << sCase.szWhat;
        ASSERT_EQ(pGroup->GetNumGroups(), 1u) << sCase.szWhat;
        const std::vector<OrlProperty*> vRow = pGroup->GetPropertiesInGroup(0);
        ASSERT_EQ(vRow.size(), sCase.uiPatch + 1) << sCase.szWhat;
        auto* pPatch = dynamic_cast<CUvPatchProperty*>(vRow[sCase.uiPatch]);
        ASSERT_NE(pPatch, nullptr) << sCase.szWhat;
        EXPECT_EQ(pPatch->GetName(), "Mat:0:UV patch") << sCase.szWhat;
        // The cell in the group and the property found by name on the generator must be one
        // object, so a change through either is seen by both.
        EXPECT_EQ(cGenerator.GetProperty("Mat:0:UV patch"), pPatch) << sCase.szWhat;
        EXPECT_EQ(pPatch->GetContainer(), &cGenerator) << sCase.szWhat;
        EXPECT_EQ(pPatch->m_nAreaIndex, CUvPatchProperty::c_nNoArea) << sCase.szWhat;

        // The new material is checked on the patch after UpdateUvPatchMaterial. That call takes
        // the record along with the row because the material's column depends on the record's
        // flags.
        vRow[sCase.uiMaterial]->SetAsInt(7);
        cGenerator.UpdateUvPatchMaterial(sRec, vRow);
        EXPECT_EQ(pPatch->GetMaterial(), 7) << sCase.szWhat;
    }
}

TEST_F(GeneratorDerivedTest, ARefusedUvPatchIsDroppedAndNothingIsKept)
{
    // Make() builds a plain CGenerator, so the refusing one is a local here. It is destroyed at
    // the end of the test, before the fixture's template that it points to.
    m_pTemplate = std::make_unique<CValueNode>(&m_sTables);
    CRefusingGenerator cGenerator(&m_cModel, m_pTemplate.get());
    const unsigned int uiBefore = cGenerator.GetNumProperties();
    EXPECT_EQ(cGenerator.CreateUvPatchProperty("Refused patch"), nullptr);
    EXPECT_EQ(cGenerator.GetNumProperties(), uiBefore);
    EXPECT_EQ(cGenerator.GetProperty("Refused patch"), nullptr);
    // An accepted name on the same generator shows that the null above came from the refusal and
    // that a refusal does not block later patches.
    CUvPatchProperty* pKept = cGenerator.CreateUvPatchProperty("Patch");
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(cGenerator.GetProperty("Patch"), pKept);
}

TEST_F(GeneratorDerivedTest, TheFirstMaterialGroupIsTheFirstInDisplayOrderEvenAtRecordZero)
{
    SPropertyRec sGroup = Record("Mat", ORL_INTEGER, 0.0f, 0);
    sGroup.m_bMaterialGroup = true;
    sGroup.m_bMaterialAsset = true;
    struct SCase
    {
        std::vector<bool> vGroups;
        std::vector<int> vOrder;
        int nExpected;
    };
    // The result is a record index, not a place in the display order: with groups at records 1 and
    // 2 and order {0, 2, 1}, record 2 is shown first and 2 is returned. Without a group the result
    // is 0, the same as when record 0 is the group, so 0 alone does not prove that a group exists.
    for (const SCase& sCase : {SCase{{false, false}, {0, 1}, 0}, SCase{{false, true, true}, {0, 2, 1}, 2},
                               SCase{{true, false, true}, {0, 1, 2}, 0}})
    {
        m_sTables = SKindTables();
        m_sTables.m_vSeedNames = {"Random Seeds:Base"};
        for (size_t i = 0; i < sCase.vGroups.size(); ++i)
        {
            SPropertyRec sRec = sCase.vGroups[i] ? sGroup : Record("Plain", ORL_REAL, 0.0f);
            // The index makes names unique within a case, such as "Mat0" and "Mat2".
            sRec.m_strName += std::to_string(i);
            m_sTables.Add(sRec);
        }
        m_sTables.m_vOrder = sCase.vOrder;
        EXPECT_EQ(Make().GetFirstMaterialGroupIndex(), sCase.nExpected);
    }
}

// --- Access and damaged tables ----------------------------------------------------------------------------

TEST_F(GeneratorDerivedTest, DamagedTablesAreReportedAndBuildWhatTheyCan)
{
    struct SCase
    {
        const char* szWhat;
        SPropertyRec sRec;
        std::vector<int> vOrder;
        const char* szMessage;
        size_t nProperties;
    };
    SPropertyRec sCurveNames = CurveRecord("CurveNames", 1.0f, 0.0f, -1);
    sCurveNames.m_vEnumerationNames = {"A"};
    SPropertyRec sRealNames = Record("RealNames", ORL_REAL, 1.0f);
    sRealNames.m_vEnumerationNames = {"A"};
    // Only an order of the wrong length stops the derived properties altogether. An entry naming
    // no record is reported while record 0 still gets its property, and unsuitable enumeration
    // names are reported while the property is made without them.
    const std::vector<SCase> vCases = {
        {"order too short",
         Record("Lonely", ORL_REAL, 0.0f),
         {},
         "<error>[INTERNAL ERROR - Test]Property order vector does not match property record vector - no "
         "properties added.\n",
         0},
        {"order names no record",
         Record("Lost", ORL_REAL, 0.0f),
         {4},
         "Property order entry 4 names no record",
         1},
        {"curve with names",
         sCurveNames,
         {0},
         "<error>Property 'CurveNames' in generator 'Test' requested enumeration names for a spline "
         "property.\n",
         1},
        {"Real with names",
         sRealNames,
         {0},
         "<error>Property 'RealNames' in generator 'Test' requested enumeration names for a non-integer "
         "property.\n",
         1},
    };
    for (const SCase& sCase : vCases)
    {
        // Clears the messages of the previous case, so a match below can only come from this one.
        dvtest::SysApp().Clear();
        m_sTables = SKindTables();
        m_sTables.m_vSeedNames = {"Random Seeds:Base"};
        // Records and order are assigned directly, because these cases need the two to disagree.
        m_sTables.m_vRecords = {sCase.sRec};
        m_sTables.m_vOrder = sCase.vOrder;
        CGenerator& cGenerator = Make();
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.szMessage)) << sCase.szWhat;
        EXPECT_EQ(cGenerator.GetDerivedProperties().size(), sCase.nProperties) << sCase.szWhat;
    }
    // The Real took no enumeration; the seed group was made all the same.
    EXPECT_EQ(m_pGenerator->GetDerivedProperty(0)->IsEnumerated(), false);
    EXPECT_NE(m_pGenerator->GetProperty("Random Seeds:Style"), nullptr);
}

TEST_F(GeneratorDerivedTest, AccessPastTheRecordsIsReportedAndNeverCrashes)
{
    m_sTables.Add(Record("Plain", ORL_REAL, 0.0f));
    CGenerator& cGenerator = Make();
    // The name is set so that the text of the message below is known in full.
    cGenerator.SetName("Gen");

    // With one record, index 1 is the first invalid one: the result is null and a message is
    // logged.
    EXPECT_EQ(cGenerator.GetDerivedProperty(1), nullptr);
    EXPECT_TRUE(
        dvtest::SysApp().Contains("<error>[INTERNAL ERROR]Property for index '1' on generator 'Gen' not "
                                  "found.\n"));

    // A profile asked of a record without one: a flat curve of the generator's own, the same each time.
    OrlBezierSpline* pStray = cGenerator.GetProfileCurveForDerivedProperty(0);
    ASSERT_NE(pStray, nullptr);
    EXPECT_FLOAT_EQ(pStray->Evaluate(0.3f), 1.0f);
    EXPECT_EQ(cGenerator.GetProfileCurveForDerivedProperty(0), pStray);
    EXPECT_EQ(dvtest::SysApp().Count("has no profile curve"), 1);
}

// A node whose frame asks its generator for the profile curves of the first records.
class CCurveAskingNode : public CValueNode
{
public:
    CCurveAskingNode(SKindTables* pTables, unsigned int uiAsked) : CValueNode(pTables), m_uiAsked(uiAsked) {}
    // Records the pointers it is given for comparison after the loop. It writes only to its own
    // node, so several nodes can run at once, and it clears the list first so that a repeated call
    // does not append. The generator must be set beforehand.
    void ComputeFrame() override
    {
        m_vSeen.clear();
        for (unsigned int i = 0; i < m_uiAsked; ++i)
        {
            m_vSeen.push_back(GetGenerator()->GetProfileCurveForDerivedProperty(i));
        }
    }
    unsigned int m_uiAsked;
    std::vector<OrlBezierSpline*> m_vSeen;
};

// Inside a node loop the curves come from the loop's own list: each node, on one thread or several, gets
// the curve asked for outside the loop, whether it was made before the loop, first asked for in it, or is
// the generator's stand-in for a record without one (or past the records).
TEST_F(GeneratorDerivedTest, NodesAskingInTheirLoopGetTheProfileCurvesAskedForOutsideIt)
{
    // The three records and one index past them cover four situations: a profile spline present
    // from the start, one missing until first asked for, a record that is no curve, and no record
    // at all.
    SPropertyRec sMade = CurveRecord("Made", 1.0f, 0.0f, 0);
    sMade.m_bProfileCurve = true;
    m_sTables.Add(sMade);
    SPropertyRec sLater = CurveRecord("Later", 1.0f, 0.0f, -1);
    sLater.m_bParentCurve = false;
    sLater.m_bCurveWithoutCurves = true;
    m_sTables.Add(sLater);
    m_sTables.Add(Record("Plain", ORL_REAL, 0.0f));
    constexpr unsigned int c_uiAsked = 4;
    for (int nThreads : {1, 4})
    {
        // A fresh generator for each thread count makes "Later" start without its spline again;
        // otherwise the second pass would find the one made in the first. The two assertions below
        // confirm this starting state.
        CGenerator& cGenerator = Make();
        m_cModel.SetComputeThreadCount(nThreads);
        // A clock that stands still: the loop runs every node in one call.
        m_cModel.SetComputeClock([] { return 0.0; });
        ASSERT_NE(static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(0))->GetProfileSpline(),
                  nullptr);
        ASSERT_EQ(static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(1))->GetProfileSpline(),
                  nullptr);
        std::vector<std::unique_ptr<CCurveAskingNode>> vNodes;
        for (unsigned int i = 0; i < 12; ++i)
        {
            vNodes.push_back(std::make_unique<CCurveAskingNode>(&m_sTables, c_uiAsked));
            vNodes.back()->SetGenerator(&cGenerator);
            vNodes.back()->m_uiSeedId = i;
            cGenerator.AddNode(vNodes.back().get());
        }
        OrlBox3 cExtents;
        bool bChanged = false;
        bool bDone = false;
        double dSlice = 0.0;
        cGenerator.ComputeNodesQuantized(cExtents, bChanged, dSlice, bDone, 0.0, false);
        EXPECT_TRUE(bDone) << nThreads;

        // These are fetched only after the loop, so that the loop is the first to ask for the
        // missing curve. Fetching them earlier would create it and leave that path untested.
        std::vector<OrlBezierSpline*> vWanted;
        for (unsigned int i = 0; i < c_uiAsked; ++i)
        {
            vWanted.push_back(cGenerator.GetProfileCurveForDerivedProperty(i));
            EXPECT_NE(vWanted.back(), nullptr) << i;
        }
        EXPECT_EQ(vWanted[0],
                  static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(0))->GetProfileSpline());
        // By now the curve made on request belongs to the property itself, where it was null
        // before the loop.
        EXPECT_EQ(vWanted[1],
                  static_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(1))->GetProfileSpline());
        for (const auto& pNode : vNodes)
        {
            EXPECT_EQ(pNode->m_vSeen, vWanted) << nThreads << " threads, node " << pNode->m_uiSeedId;
            // The nodes belong to vNodes, which is destroyed at the end of this pass while the
            // generator lives on until the next Make(); removing them here leaves it no dangling
            // pointers.
            cGenerator.RemoveNode(pNode.get());
        }
    }
}

TEST_F(GeneratorDerivedTest, AProfileCurveIsMadeOnceWhenManyThreadsAskAtOnce)
{
    // No profile spline exists at the start, so the first requests compete to create it. With one
    // already made, the threads would only read it.
    SPropertyRec sRec = CurveRecord("Shape", 1.0f, 0.0f, -1);
    sRec.m_bParentCurve = false;
    sRec.m_bCurveWithoutCurves = true;
    m_sTables.Add(sRec);
    CGenerator& cGenerator = Make();
    // Sized in advance so that each iteration writes its own element and the threads need no lock.
    // The assertions stay outside the parallel loop.
    std::vector<OrlBezierSpline*> vSeen(64, nullptr);
#pragma omp parallel for num_threads(8)
    for (int i = 0; i < 64; ++i)
    {
        vSeen[static_cast<size_t>(i)] = cGenerator.GetProfileCurveForDerivedProperty(0);
    }
    ASSERT_NE(vSeen[0], nullptr);
    // All 64 requests must return one pointer; a second curve made by a competing thread would
    // lower the count.
    EXPECT_EQ(std::count(vSeen.begin(), vSeen.end(), vSeen[0]), 64);
    EXPECT_TRUE(vSeen[0]->IsMaxCurve());
}
} // namespace
