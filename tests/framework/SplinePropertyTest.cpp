/*
 * Tests a property that joins a number with parent curves and a profile curve: evaluation with
 * random draws, noise and clamps, point distributions, dirty marking, assignment, and saving to
 * and loading from XML. Most tests get their property from the fixture's Make, which hands it to a
 * container, while document tests pass XML text in through LoadFromText or read it back through
 * SaveToText. ExpectSameProperty and ExpectSameCurve compare whole objects after a copy or a round
 * trip. The application object behind dvtest::SysApp() is shared by the tests and records messages
 * and notifications, so SetUp clears it first. A document holds values and curves but not limits
 * or feature flags, so a round trip needs Configure on the target before Load.
 */
#include "framework/CSplineProperty.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// The draws a stream has made since it was copied from reference: how many GetNext calls bring the
// reference to the same next value (at most 8).
int DrawsTaken(CRandom cStream, CRandom cReference)
{
    // Both streams arrive by value, so reading from them here leaves the caller's streams where
    // they were. Example: a stream that made one draw returns the reference's second value; the
    // probe fails at nDraws 0, the reference advances once, and the match at nDraws 1 returns 1.
    const float fNext = cStream.GetNext();
    for (int nDraws = 0; nDraws <= 8; ++nDraws)
    {
        // The probe is a throwaway copy: it looks at the reference's next value without using it
        // up, and the reference itself moves on by one step per round.
        CRandom cProbe = cReference;
        if (cProbe.GetNext() == fNext)
            return nDraws;
        cReference.GetNext();
    }
    // No match within eight draws gives -1, a value that none of the expected counts uses, so a
    // stream that ran off fails the comparison in the test.
    return -1;
}

// Compares control points bit for bit (tolerance 0), and the table of drawn values only when the
// curves are in drawing mode. The ASSERT macros return from this helper alone, so after a mismatch
// the calling test carries on with its next check.
void ExpectSameCurve(const OrlBezierSpline& a, const OrlBezierSpline& b, const std::string& strWhat)
{
    SCOPED_TRACE(strWhat);
    // The sizes must agree before the loop, because b is indexed with a's count.
    ASSERT_EQ(a.GetControlPoints().size(), b.GetControlPoints().size());
    for (size_t i = 0; i < a.GetControlPoints().size(); ++i)
    {
        const OrlBezierSpline::SControlPoint& sA = a.GetControlPoints()[i];
        const OrlBezierSpline::SControlPoint& sB = b.GetControlPoints()[i];
        EXPECT_VEC2_NEAR(sA.m_vecPos, sB.m_vecPos, 0.0f) << "point " << i;
        EXPECT_EQ(sA.m_vecTangent, sB.m_vecTangent) << "point " << i;
        EXPECT_EQ(sA.m_fLength, sB.m_fLength) << "point " << i;
    }
    ASSERT_EQ(a.IsDrawingMode(), b.IsDrawingMode());
    if (a.IsDrawingMode())
    {
        // Drawn values are stored with 7 significant digits.
        ASSERT_EQ(a.GetEvenlySpacedPoints().size(), b.GetEvenlySpacedPoints().size());
        for (size_t i = 0; i < a.GetEvenlySpacedPoints().size(); ++i)
            EXPECT_VEC2_NEAR(a.GetEvenlySpacedPoints()[i], b.GetEvenlySpacedPoints()[i], 1e-6f)
                << "entry " << i;
    }
}

// Walks over lists of member pointers, so a new member is compared only after it has been added to
// the matching list by hand. Name, container and data type are not in the lists. The floats are
// compared exactly, which means a NaN member would fail even against itself.
void ExpectSameProperty(CSplineProperty& a, CSplineProperty& b)
{
    using P = CSplineProperty;
    for (float P::*pMember :
         {&P::m_fValue, &P::m_fVariance, &P::m_fValueMin, &P::m_fValueMax, &P::m_fVarianceMin,
          &P::m_fVarianceMax, &P::m_fCohesion, &P::m_fCohesionScale, &P::m_fCohesionOffset, &P::m_fOutliers})
        EXPECT_EQ(a.*pMember, b.*pMember);
    for (int P::*pMember : {&P::m_nEnabledCombo, &P::m_nForceBehaviorID, &P::m_nDistribution})
        EXPECT_EQ(a.*pMember, b.*pMember);
    // The number printed on a failure is the position in this list, counted from 0: "flag 8" is
    // m_bEnabled and "flag 20" is m_bFromCascade. Inserting an entry in the middle renumbers those
    // after it.
    const bool P::*apFlags[] = {&P::m_bHasValue,
                                &P::m_bHasVariance,
                                &P::m_bParentCurve,
                                &P::m_bProfileCurve,
                                &P::m_bDistributionCurve,
                                &P::m_bClampParentCurve,
                                &P::m_bClampProfileCurve,
                                &P::m_bHasEnabled,
                                &P::m_bEnabled,
                                &P::m_bInteger,
                                &P::m_bCompoundParentSplines,
                                &P::m_bPruneCurve,
                                &P::m_bLodCurve,
                                &P::m_bAltGeneratorValue,
                                &P::m_bEnabledRebuildsBar,
                                &P::m_bHasEnabledCombo,
                                &P::m_bResolutionCurve,
                                &P::m_bWindCurve,
                                &P::m_bSkipFirstParentLevel,
                                &P::m_bLockFirstProfilePoint,
                                &P::m_bFromCascade};
    for (size_t i = 0; i < sizeof(apFlags) / sizeof(apFlags[0]); ++i)
        EXPECT_EQ(a.*apFlags[i], b.*apFlags[i]) << "flag " << i;
    // Equal level counts come first, since the loop below dereferences the same level in both
    // properties.
    ASSERT_EQ(a.GetNumParentSplines(), b.GetNumParentSplines());
    for (int i = 0; i < a.GetNumParentSplines(); ++i)
        ExpectSameCurve(*a.GetParentSpline(i), *b.GetParentSpline(i), "parent level " + std::to_string(i));
    // Checks that both have a profile or both have none; after that, testing a alone is enough to
    // dereference both.
    ASSERT_EQ(a.GetProfileSpline() != nullptr, b.GetProfileSpline() != nullptr);
    if (a.GetProfileSpline())
        ExpectSameCurve(*a.GetProfileSpline(), *b.GetProfileSpline(), "profile");
}

// A curve with a few bent points, not one of the recognised shapes.
OrlBezierSpline BentCurve(float fShift)
{
    // fShift raises the first point and lowers the last by the same amount, so different shifts
    // give distinguishable curves: 0.1 starts at 0.3 and ends at 0.25, while 0 starts at 0.2 and
    // ends at 0.35.
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0.0f, 0.2f + fShift), OrlVec2(1.0f, 0.3f), 0.15f);
    cCurve.AddControlPoint(OrlVec2(0.4f, 0.9f), OrlVec2(1.0f, -0.1f), 0.2f);
    // The length has more digits than the seven used for drawn values, so a save that shortened
    // control point numbers the same way would fail the exact comparison in ExpectSameCurve.
    cCurve.AddControlPoint(OrlVec2(1.0f, 0.35f - fShift), OrlVec2(0.5f, -1.0f), 0.123456789f);
    return cCurve;
}

// GoogleTest builds a new fixture object for each test, so the container and its properties do not
// carry over from one test to the next. The application object does, which is why it needs the
// reset in SetUp.
class SplinePropertyTest : public testing::Test
{
protected:
    // Messages, hint updates and redraw counts gather in one shared object. Without this reset,
    // checks such as "no messages" or "exactly one redraw" would depend on the tests that ran
    // before.
    void SetUp() override { dvtest::SysApp().Clear(); }

    // A property owned by the test container.
    CSplineProperty* Make(const std::string& strName = "Length")
    {
        // The returned pointer is borrowed: the container owns the property, so tests do not
        // delete it themselves and use it only while the container still holds it.
        auto* pProperty = new CSplineProperty(strName, &m_cContainer);
        // Several tests call Make more than once with the same name, so this also expects the
        // container to accept a repeated name.
        EXPECT_TRUE(m_cContainer.AddProperty(pProperty));
        return pProperty;
    }

    // A property whose value varies from node to node.
    CSplineProperty* MakeVaried(float fValue, float fVariance)
    {
        // m_bHasVariance is the switch that lets the deviation in; with it off,
        // EvaluateParentValue takes no draw at all, as the "NoVariance" draw case shows.
        CSplineProperty* pProperty = Make();
        pProperty->m_bHasVariance = true;
        pProperty->m_fValue = fValue;
        pProperty->m_fVariance = fVariance;
        return pProperty;
    }

    // Every member set away from its default, as an owner would from a property record, with all the
    // curves a document holds: three parent levels and a drawn profile.
    static void Configure(CSplineProperty& cProperty)
    {
        // The limits and flags set here have no element of their own in the saved form. A test
        // that loads a document and compares the result must therefore call this on the loading
        // property too, or the comparison would fail on members the document cannot restore.
        cProperty.m_fValueMin = -10.0f;
        cProperty.m_fValueMax = 20.0f;
        cProperty.m_fVarianceMin = 0.0f;
        cProperty.m_fVarianceMax = 5.0f;
        cProperty.m_bHasVariance = true;
        cProperty.m_bParentCurve = true;
        cProperty.m_bProfileCurve = true;
        cProperty.m_bHasEnabled = true;
        cProperty.m_bHasEnabledCombo = true;
        cProperty.m_bClampProfileCurve = true;
        cProperty.m_bWindCurve = true;
    }

    // Sets the part that a document does carry, and expects Configure to have run before. The
    // numbers stay inside Configure's limits: the value lies in -10 to 20 and the variance in 0 to
    // 5.
    static void Fill(CSplineProperty& cProperty)
    {
        cProperty.m_fValue = 3.14159274f;
        cProperty.m_fVariance = 0.333333343f;
        cProperty.m_bEnabled = true;
        cProperty.m_nEnabledCombo = 2;
        cProperty.m_fCohesion = 0.7f;
        cProperty.m_fCohesionScale = 2.5f;
        cProperty.m_fCohesionOffset = -1.25f;
        cProperty.m_fOutliers = 0.1f;
        cProperty.m_nForceBehaviorID = 7;
        cProperty.m_nDistribution = 1;
        // Three levels with three different origins: level 0 is bent, level 1 stays as allocated
        // and level 2 is a bell. A load that swapped or dropped levels would show up in the
        // comparison.
        cProperty.AllocateParentLevels(3);
        *cProperty.GetParentSpline(0) = BentCurve(0.0f);
        cProperty.GetParentSpline(2)->SelectPreset(OrlBezierSpline::PRESET_BELL);
        OrlBezierSpline* pProfile = cProperty.AllocateProfileSpline();
        *pProfile = BentCurve(0.1f);
        pProfile->SetDrawingMode(true);
        // Entry i sits at x = i / 1000 and holds 0.5 + 0.4 * sin(0.0137 * i). Entry 0 is therefore
        // 0.5 and entry 1 about 0.50548, the two numbers that the test of the saved form looks for
        // at the start of the text.
        for (int i = 0; i < OrlBezierSpline::c_nTableSize; ++i)
            pProfile->SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f,
                                               0.5f + 0.4f * std::sin(static_cast<float>(i) * 0.0137f)));
    }

    // Owns what Make and the multi-property test create, and releases it when the fixture is
    // destroyed at the end of the test.
    dvtest::CTestContainer m_cContainer;
};

// Loads a property from the text of its element, written as the child "P" of a document.
void LoadFromText(CSplineProperty& cProperty, const std::string& strElement)
{
    // An ASSERT that fails here returns from the helper only. The calling test then goes on with a
    // property that was not loaded, so the first failure reported is the one to look at.
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Doc>" + strElement + "</Doc>")) << cXml.GetLastError();
    ASSERT_TRUE(cXml.MoveToChildNode("P"));
    cProperty.Load(&cXml);
    // Load is expected to put the cursor back where it found it, so that an owner can go on
    // reading the siblings of the property.
    EXPECT_EQ("P", cXml.GetNodeName()) << "the cursor stays on the property's element";
}

// The property's element as Save writes it.
std::string SaveToText(const CSplineProperty& cProperty)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Doc", "");
    cXml.AddAndMoveToChildNode("P");
    cProperty.Save(&cXml);
    // EXPECT is used because GoogleTest's ASSERT macros contain a plain return and do not compile
    // in a function that returns a value.
    EXPECT_EQ("P", cXml.GetNodeName()) << "the cursor stays on the property's element";
    return cXml.SaveDataToString();
}

// Lists the direct children in document order with repeats kept, so one comparison checks
// presence, order and number of elements. A text node would appear as an empty name.
std::vector<std::string> ChildNames(const pugi::xml_node& hNode)
{
    std::vector<std::string> vNames;
    for (const pugi::xml_node& hChild : hNode.children())
        vNames.push_back(hChild.name());
    return vNames;
}

// The arguments are pasted in as raw text, which lets tests pass "nan", an empty string or other
// forms that no float could express. The tangent is fixed at (1, 0), and the default length of 0
// makes two such points a straight line.
std::string ControlPoint(const char* szX, const char* szY, const char* szLength = "0")
{
    return std::string("<ControlPoint><X>") + szX + "</X><Y>" + szY +
           "</Y><TangentX>1</TangentX><TangentY>0" + "</TangentY><Length>" + szLength +
           "</Length></ControlPoint>";
}

// Numbers(3) gives "0e-1 1e-1 2e-1 ". The separator also follows the last number, so further text
// can be appended directly, as the damaged drawing cases do.
std::string Numbers(int nCount, const std::string& strSeparator = " ")
{
    std::string strText;
    for (int i = 0; i < nCount; ++i)
        strText += std::to_string(i % 10) + "e-1" + strSeparator;
    return strText;
}
} // namespace

// Construction, defaults and the application's curve columns

TEST_F(SplinePropertyTest, NewPropertyHasTheDefaultsAndSavesOnlyTheFixedElements)
{
    CSplineProperty* pProperty = Make();

    EXPECT_TRUE(pProperty->IsSplineProperty());
    EXPECT_EQ(ORL_REAL, pProperty->GetDataType());
    EXPECT_TRUE(pProperty->IsSaved());
    EXPECT_EQ(1.0f, pProperty->m_fValue);
    EXPECT_EQ(0.0f, pProperty->m_fVariance);
    // Both start at 0 so that the checks below prove GetValueClamp writes them even when neither
    // bound is set.
    float fMin = 0.0f;
    float fMax = 0.0f;
    // The result is a bit set: 1 for a lower bound, 2 for an upper bound, and 0 here for none.
    EXPECT_EQ(0, pProperty->GetValueClamp(fMin, fMax));
    EXPECT_EQ(-FLT_MAX, fMin);
    EXPECT_EQ(FLT_MAX, fMax);
    EXPECT_EQ(0, pProperty->GetNumParentSplines());
    EXPECT_EQ(nullptr, pProperty->GetProfileSpline());
    EXPECT_TRUE(pProperty->m_bHasValue);
    EXPECT_TRUE(pProperty->m_bCompoundParentSplines);
    EXPECT_FALSE(pProperty->m_bHasVariance);

    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(SaveToText(*pProperty).c_str()));
    const pugi::xml_node hElement = cDocument.child("Doc").child("P");
    // Variance, Enabled, Cohesion, Outliers, EnabledCombo and ProfileSpline are absent because the
    // new property does not use those features; the test of the filled property shows the full
    // list.
    EXPECT_EQ((std::vector<std::string>{"Value", "CohesionScale", "CohesionOffset", "Distribution",
                                        "ForceBehaviorID", "CompoundParentSpline"}),
              ChildNames(hElement));
    // as_int returns 0 when there is no text, so -1 can only have come from the element itself.
    EXPECT_EQ(-1, hElement.child("ForceBehaviorID").text().as_int());
    // The fallback of -1 tells an attribute that is not there from a real Count of 0.
    EXPECT_EQ(0, hElement.child("CompoundParentSpline").attribute("Count").as_int(-1));
    EXPECT_TRUE(ChildNames(hElement.child("CompoundParentSpline")).empty());
}

TEST_F(SplinePropertyTest, CurveColumnsOfMultiPropertiesAreCurvePropertiesThatKeepTheirType)
{
    // The factory decides which class is created for a column. It is installed just for the
    // creation of this group and taken out again once the column has been fetched, so that it does
    // not affect properties made later.
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeCurveColumn);
    OrlMultiProperty* pTable = m_cContainer.CreateMultiPropertyGroup("Mat", {":%d:Weight", ":%d:Curve"},
                                                                     {ORL_REAL, ORL_CURVE}, false);
    ASSERT_NE(nullptr, pTable);
    ASSERT_NE(nullptr, pTable->AddPropertyGroup());
    // Row 0, column 1. The columns were given as Weight and then Curve, so index 1 is the one with
    // the type ORL_CURVE.
    OrlProperty* pColumn = pTable->GetProperty(0, 1);
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
    ASSERT_NE(nullptr, pColumn);
    ASSERT_TRUE(pColumn->IsSplineProperty());
    // The cast is unchecked; it relies on the IsSplineProperty assertion just above.
    auto* pCurve = static_cast<CSplineProperty*>(pColumn);

    EXPECT_EQ(ORL_CURVE, pCurve->GetDataType());
    EXPECT_TRUE(pCurve->IsCustom());
    EXPECT_FALSE(pCurve->IsSaved());
    ASSERT_EQ(1, pCurve->GetNumParentSplines());
    // The column's level 0 is the constant Max shape, unlike AllocateParentSpline on an ordinary
    // property, which starts with linear growth.
    EXPECT_TRUE(pCurve->GetParentSpline(0)->IsMaxCurve());

    // Copy construction takes over name, container and type. Assignment behaves differently: there
    // the target keeps its own name, as the assignment test below shows.
    const CSplineProperty cCopy(*pCurve);
    EXPECT_EQ(ORL_CURVE, cCopy.GetDataType());
    EXPECT_EQ(pCurve->GetName(), cCopy.GetName());
    EXPECT_EQ(&m_cContainer, cCopy.GetContainer());
    EXPECT_EQ(1, cCopy.GetNumParentSplines());
}

// Parent value: value, draws, cohesion and outliers

struct SDrawCase : dvtest::NamedCase
{
    // The cases below fill these fields by position, after a first pair of braces for the base
    // with the case name. Reordering the fields would silently give the two neighbouring flags
    // each other's value.
    bool bHasVariance;
    bool bAltGeneratorValue;
    int nDistribution;
    float fCohesion;
    int nExpectedDraws;
};

// Joins the fixture with the case parameter, so the parameterised test still gets Make, the
// container and the reset in SetUp.
class SplinePropertyDrawTest : public SplinePropertyTest, public testing::WithParamInterface<SDrawCase>
{
};

TEST_P(SplinePropertyDrawTest, TakesExactlyTheDrawsThatDecideTheTree)
{
    const SDrawCase& sCase = GetParam();
    CSplineProperty* pProperty = Make();
    pProperty->m_bHasVariance = sCase.bHasVariance;
    pProperty->m_bAltGeneratorValue = sCase.bAltGeneratorValue;
    pProperty->m_nDistribution = sCase.nDistribution;
    pProperty->m_fCohesion = sCase.fCohesion;
    pProperty->m_fVariance = 0.0f; // a zero variance still draws
    // A real noise source is passed so that the cohesion cases run their blending. Without one the
    // cohesion is ignored and those cases would prove nothing.
    CNoise cNoise(1, 1.0f);
    const CRandom cStart(1234);
    // The stream starts as a copy of cStart, which stays unused; DrawsTaken needs that starting
    // point to count from.
    CRandom cStream = cStart;

    // The returned value is of no interest here. What counts is how far the stream moved, because
    // one draw more or less would shift the values that later code takes from the same stream.
    pProperty->EvaluateParentValue(0.5f, 0.2f, 0.3f, 0.0f, &cStream, &cNoise);

    EXPECT_EQ(sCase.nExpectedDraws, DrawsTaken(cStream, cStart));
}

// Distributions 0 and 1 take one draw each, and 2 takes none. Having no variance or using the
// alternate generator value suppresses the draw, even with distribution 1. Cohesion does not: at
// 1.0 the draw is still made, so changing the cohesion leaves later draws of the stream in place.
INSTANTIATE_TEST_SUITE_P(SplineProperty, SplinePropertyDrawTest,
                         testing::Values(SDrawCase{{"Uniform"}, true, false, 0, 0.0f, 1},
                                         SDrawCase{{"Gaussian"}, true, false, 1, 0.0f, 1},
                                         SDrawCase{{"OtherDistribution"}, true, false, 2, 0.0f, 0},
                                         SDrawCase{{"NoVariance"}, false, false, 0, 0.0f, 0},
                                         SDrawCase{{"AltGeneratorValue"}, true, true, 1, 0.0f, 0},
                                         SDrawCase{{"FullCohesionStillDraws"}, true, false, 0, 1.0f, 1},
                                         SDrawCase{{"GaussianWithCohesion"}, true, false, 1, 0.5f, 1}),
                         dvtest::CaseName());

TEST_F(SplinePropertyTest, DeviationsFollowTheDrawnValues)
{
    CSplineProperty* pProperty = MakeVaried(4.0f, 0.75f);
    // The reference walks beside the tested stream. Each expectation takes the same kind of draw
    // from it in the same order, so the two stay in step only while EvaluateParentValue makes
    // exactly one draw per call.
    CRandom cReference(77);
    CRandom cStream = cReference;

    const float fUniform = pProperty->EvaluateParentValue(0.5f, 0.0f, 0.0f, 0.0f, &cStream, nullptr);
    // The value is scaled by the first argument, 4 * 0.5 = 2, and then gets a uniform deviation
    // between -0.75 and 0.75. The variance is not scaled along with it.
    EXPECT_EQ(4.0f * 0.5f + cReference.GetRange(-0.75f, 0.75f), fUniform);

    pProperty->m_nDistribution = 1;
    const float fGaussian = pProperty->EvaluateParentValue(0.5f, 0.0f, 0.0f, 0.0f, &cStream, nullptr);
    // Here the variance multiplies a Gaussian draw, so unlike the uniform case the deviation is
    // not confined to plus or minus 0.75.
    EXPECT_EQ(4.0f * 0.5f + cReference.GetGaussian() * 0.75f, fGaussian);

    EXPECT_EQ(2.0f, pProperty->EvaluateParentValue(0.5f, 0.0f, 0.0f, 0.0f, nullptr, nullptr))
        << "no random source: no deviation";
}

TEST_F(SplinePropertyTest, CohesionBlendsScaledNoiseIntoTheDeviation)
{
    CSplineProperty* pProperty = MakeVaried(2.0f, 0.5f);
    pProperty->m_nDistribution = 2; // no draw: the deviation is the noise alone
    pProperty->m_fCohesionScale = 3.0f;
    pProperty->m_fCohesionOffset = 0.25f;
    CNoise cNoise(1, 1.0f);
    CRandom cStream(5);
    const float fX = 0.3f;
    const float fY = 0.6f;
    const float fOffset = 1.5f;
    // Repeats the noise lookup by hand. The scale multiplies both coordinates, the offset argument
    // goes into both, and m_fCohesionOffset goes into y alone: x = 0.3 * 3 + 1.5 = 2.4 and y = 1.5
    // + 0.25 + 0.6 * 3 = 3.55.
    const float fNoise = cNoise.m_fAmplitude *
                         cNoise.m_cFastNoise.GetNoise(fX * 3.0f + fOffset, (fOffset + 0.25f) + fY * 3.0f);
    // With a noise value of 0 the results with and without cohesion would be equal, and the checks
    // below could not tell them apart.
    ASSERT_NE(0.0f, fNoise);

    // The cohesion is still 0, so even a non-zero noise value must leave the result at exactly 2.
    EXPECT_EQ(2.0f, pProperty->EvaluateParentValue(1.0f, fX, fY, fOffset, &cStream, &cNoise));
    pProperty->m_fCohesion = 0.5f;
    // The noise is divided by 0.6, scaled by the variance of 0.5 and weighted by the cohesion of
    // 0.5. A noise value of 0.3, for example, would give 0.3 / 0.6 * 0.5 = 0.25, half of that is
    // 0.125, and the result is 2.125.
    EXPECT_FLOAT_EQ(2.0f + 0.5f * (fNoise / 0.6f * 0.5f),
                    pProperty->EvaluateParentValue(1.0f, fX, fY, fOffset, &cStream, &cNoise));
    EXPECT_EQ(2.0f, pProperty->EvaluateParentValue(1.0f, fX, fY, fOffset, &cStream, nullptr))
        << "without a noise source the cohesion is ignored";
}

TEST_F(SplinePropertyTest, OutliersPushDeviationsToTheExtremes)
{
    // With a base value of 0 the result is the deviation itself. Outliers at 1 must then turn each
    // draw into either -0.4 or +0.4, whatever its size was.
    CSplineProperty* pProperty = MakeVaried(0.0f, 0.4f);
    pProperty->m_fOutliers = 1.0f;
    CRandom cStream(9);
    for (int i = 0; i < 50; ++i)
    {
        const float fResult = pProperty->EvaluateParentValue(1.0f, 0.0f, 0.0f, 0.0f, &cStream, nullptr);
        EXPECT_NEAR(0.4f, std::fabs(fResult), 1e-7f) << fResult;
    }
    // Distribution 2 makes no draw, so the deviation is 0 and has no sign to follow; the positive
    // end is taken.
    pProperty->m_nDistribution = 2;
    EXPECT_EQ(0.4f, pProperty->EvaluateParentValue(1.0f, 0.0f, 0.0f, 0.0f, &cStream, nullptr))
        << "a deviation of exactly 0 goes up";
    pProperty->m_fOutliers = 0.5f;
    // Outliers at 0.5 go half of the way from the deviation to the extreme: from 0 towards 0.4
    // gives 0.2.
    EXPECT_EQ(0.2f, pProperty->EvaluateParentValue(1.0f, 0.0f, 0.0f, 0.0f, &cStream, nullptr));
}

TEST_F(SplinePropertyTest, ParentClampAndIntegerRounding)
{
    CSplineProperty* pProperty = Make();
    pProperty->m_fValue = 10.0f;
    // Without the clamp flag the curve value may exceed 1, so 10 * 2.5 gives 25.
    EXPECT_EQ(25.0f, pProperty->EvaluateParentValue(2.5f, 0.0f, 0.0f, 0.0f, nullptr, nullptr));
    pProperty->m_bClampParentCurve = true;
    // The flag limits the first argument to 0 to 1 before the multiplication: 2.5 becomes 1 and
    // gives 10, and -1 becomes 0 and gives 0.
    EXPECT_EQ(10.0f, pProperty->EvaluateParentValue(2.5f, 0.0f, 0.0f, 0.0f, nullptr, nullptr));
    EXPECT_EQ(0.0f, pProperty->EvaluateParentValue(-1.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr));
    pProperty->m_bInteger = true;
    // 0.5 * 10 is 5, and an integer property returns 5.5. The added half stays in the result, so a
    // caller that truncates it gets a rounded number, here 5.
    EXPECT_EQ(5.5f, pProperty->EvaluateParentValue(0.5f, 0.0f, 0.0f, 0.0f, nullptr, nullptr));
}

TEST_F(SplinePropertyTest, EqualSeedsGiveEqualValuesOnEveryThreadCount)
{
    // Variance, cohesion, outliers and the Gaussian distribution are switched on together so that
    // one run passes through all those steps of the evaluation.
    CSplineProperty* pProperty = MakeVaried(3.0f, 0.8f);
    pProperty->m_fCohesion = 0.6f;
    pProperty->m_fOutliers = 0.25f;
    pProperty->m_nDistribution = 1;
    pProperty->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
    // This noise source and the property are shared by all threads at once, while the random
    // streams are not.
    CNoise cNoise(3, 0.7f);
    constexpr int nNodes = 2000;

    // Each node has its own stream, seeded from its index, as generation does.
    auto Evaluate = [&](int nThreads)
    {
        // Two results per node: the parent value at 2 * i and the profile value at 2 * i + 1. Each
        // iteration writes its own two elements, so the threads need no lock.
        std::vector<float> vValues(static_cast<size_t>(2 * nNodes));
#pragma omp parallel for num_threads(nThreads) schedule(dynamic, 7)
        // The dynamic schedule hands out blocks of 7 nodes to whichever thread is free, so the
        // thread that computes a node can change between runs. Results that depended on the thread
        // or on the order of nodes would differ from the serial run.
        for (int i = 0; i < nNodes; ++i)
        {
            // The seed depends on the index alone: node 0 gets 11, node 1 gets 42. A stream shared
            // between nodes would make the values depend on the order of execution.
            CRandom cStream(static_cast<unsigned int>(i) * 31u + 11u);
            const float fPosition = static_cast<float>(i) / nNodes;
            vValues[static_cast<size_t>(2 * i)] = pProperty->EvaluateParentValue(
                fPosition, fPosition, 1.0f - fPosition, static_cast<float>(i % 13), &cStream, &cNoise);
            // The same stream goes on into the profile call, so the two calls of a node have to
            // keep this order. The position runs from 0 to just under 3 and covers three
            // repetitions of the profile.
            vValues[static_cast<size_t>(2 * i + 1)] =
                pProperty->EvaluateProfileTiled(3.0f * fPosition, &cStream, nullptr);
        }
        return vValues;
    };

    // The run on one thread is the reference, and the others must match it exactly, without a
    // tolerance.
    const std::vector<float> vSerial = Evaluate(1);
    for (int nThreads : {2, 4, 8})
        EXPECT_EQ(vSerial, Evaluate(nThreads)) << nThreads << " threads";
}

// Profile curve

TEST_F(SplinePropertyTest, ProfileIsCreatedOnceAndCompleteUnderConcurrentFirstUse)
{
    // A race in the first allocation shows up only now and then, so the test repeats it many times
    // rather than once.
    constexpr int nRounds = 100;
    constexpr int nThreads = 8;
    for (int nRound = 0; nRound < nRounds; ++nRound)
    {
        // Each round needs a new property, because only the first allocation of a profile can
        // race. It has no container, so it lives and dies with the round.
        CSplineProperty cProperty("Round", nullptr);
        std::vector<OrlBezierSpline*> vSeen(static_cast<size_t>(nThreads));
        std::vector<float> vValues(static_cast<size_t>(nThreads));
        int nTeam = 0;
#pragma omp parallel num_threads(nThreads)
        {
            const int nThread = omp_get_thread_num();
            // Each thread stores what it got in its own slot. If two threads both created a curve,
            // the pointers would differ in the check after the parallel region.
            vSeen[static_cast<size_t>(nThread)] = cProperty.AllocateProfileSpline();
            // Evaluating at once catches a curve that became visible to other threads before it
            // was fully built: a finished new profile gives 1 at 0.5.
            vValues[static_cast<size_t>(nThread)] = cProperty.EvaluateProfile(0.5f, nullptr, nullptr);
#pragma omp single
            // The runtime may supply fewer threads than requested, so the real team size is
            // recorded. One thread writes it, and the barrier at the end of the single block makes
            // the others wait for it.
            nTeam = omp_get_num_threads();
        }
        // A team of one thread has nobody to race with, so the test fails instead of passing
        // without having tested anything.
        ASSERT_GT(nTeam, 1);
        // Only the first nTeam slots were written; the remaining ones still hold null and 0.
        for (int i = 0; i < nTeam; ++i)
        {
            ASSERT_EQ(cProperty.GetProfileSpline(), vSeen[static_cast<size_t>(i)]) << "round " << nRound;
            ASSERT_EQ(1.0f, vValues[static_cast<size_t>(i)]) << "round " << nRound;
        }
    }
}

TEST_F(SplinePropertyTest, ProfileEvaluationAddsTheOffsetAndClamps)
{
    CSplineProperty* pProperty = Make();
    OrlBezierSpline cOffset;
    cOffset.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // Without a profile the result is 0 and the offset curve is not added, although it would give
    // 0.5 here.
    EXPECT_EQ(0.0f, pProperty->EvaluateProfile(0.5f, nullptr, &cOffset)) << "no profile";

    pProperty->AllocateProfileSpline();
    // A new profile is the constant 1, and the linear offset adds its own value at the same x: 1 +
    // 0.25 = 1.25.
    EXPECT_FLOAT_EQ(1.25f, pProperty->EvaluateProfile(0.25f, nullptr, &cOffset));
    // x = 3 is limited to 1 for both curves, which gives 1 + 1 = 2.
    EXPECT_FLOAT_EQ(2.0f, pProperty->EvaluateProfile(3.0f, nullptr, &cOffset)) << "x is clamped to [0, 1]";
    pProperty->m_bClampProfileCurve = true;
    // The clamp flag works on the sum after the offset was added: 1.25 is cut to 1.
    EXPECT_EQ(1.0f, pProperty->EvaluateProfile(0.25f, nullptr, &cOffset));
}

TEST_F(SplinePropertyTest, TiledProfileContinuesEachRepetitionWhereTheLastEnded)
{
    CSplineProperty* pProperty = Make();
    EXPECT_EQ(0.0f, pProperty->EvaluateProfileTiled(1.5f, nullptr, nullptr)) << "no profile";

    OrlBezierSpline* pProfile = pProperty->AllocateProfileSpline();
    *pProfile = OrlBezierSpline::Curve(0.2f, 0.0f, 0.6f, 0.0f);
    // The curve climbs from 0.2 to 0.6, so its middle lies near 0.4 and each full repetition lifts
    // the next one by 0.4.
    const float fHalf = pProfile->Evaluate(0.5f);
    EXPECT_NEAR(0.4f, fHalf, 1e-3f);
    // x = 2.5 is two full repetitions and a half: 2 * 0.4 + 0.4, about 1.2. Without the lift the
    // result would jump back to 0.2 at each whole x.
    EXPECT_NEAR(0.8f + fHalf, pProperty->EvaluateProfileTiled(2.5f, nullptr, nullptr), 1e-6f);
    // Below 0 the repetitions are counted downwards: -0.5 lies in the middle of repetition -1,
    // which is shifted by -0.4, so the result is about 0.
    EXPECT_NEAR(-0.4f + fHalf, pProperty->EvaluateProfileTiled(-0.5f, nullptr, nullptr), 1e-6f);
    // NaN equals nothing, itself included, so comparing the two results directly works only
    // because a usable number comes back.
    EXPECT_EQ(pProperty->EvaluateProfileTiled(0.0f, nullptr, nullptr),
              pProperty->EvaluateProfileTiled(std::numeric_limits<float>::quiet_NaN(), nullptr, nullptr))
        << "an x that is not a number reads as 0";

    OrlBezierSpline cOffset;
    cOffset.SelectPreset(OrlBezierSpline::PRESET_HALF);
    // For a general shape the offset is added on top of the tiled value: 0.8 + 0.4 + 0.5, about
    // 1.7.
    EXPECT_NEAR(0.8f + fHalf + 0.5f, pProperty->EvaluateProfileTiled(2.5f, nullptr, &cOffset), 1e-6f);

    pProfile->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // Linear growth rises by 1 per repetition, so the result is x itself: 3 + 0.25. This shape
    // takes no offset; the 0.5 would otherwise give 3.75.
    EXPECT_EQ(3.25f, pProperty->EvaluateProfileTiled(3.25f, nullptr, &cOffset))
        << "unclamped, offset ignored";
    pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    // The constant Max shape starts and ends at the same height, so nothing accumulates, and it
    // ignores the offset as well.
    EXPECT_EQ(1.0f, pProperty->EvaluateProfileTiled(3.25f, nullptr, &cOffset));
    pProperty->m_bClampProfileCurve = true;
    pProfile->SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    // Linear decay loses 1 per repetition: at 3.25 the unclamped value would be -3 + 0.75 = -2.25,
    // which the clamp flag raises to 0.
    EXPECT_EQ(0.0f, pProperty->EvaluateProfileTiled(3.25f, nullptr, nullptr));
}

// Distributions

TEST_F(SplinePropertyTest, DistributionsNeedTheirCurves)
{
    CSplineProperty* pProperty = Make();
    // The 42 is a marker: a call that cannot compute anything has to leave the caller's vector as
    // it was, neither cleared nor filled.
    std::vector<float> vOut{42.0f};
    CRandom cStream(3);
    const CRandom cStart = cStream;
    OrlVec2 vecPoint;

    pProperty->ComputeDistribution(0.5f, vOut);
    pProperty->ComputeRawDistribution(vOut);
    pProperty->ComputeAdjustedDistribution(5, vOut, nullptr, false);
    EXPECT_EQ(std::vector<float>{42.0f}, vOut);
    EXPECT_EQ(0.0f, pProperty->ComputeDistributionImmediate(0.5f, nullptr));
    EXPECT_FALSE(pProperty->ComputeRandomPointBelowCurve(cStream, vecPoint, nullptr));
    // The refused call must not have used the stream either, so that later draws do not depend on
    // whether the curve existed.
    EXPECT_EQ(0, DrawsTaken(cStream, cStart));

    // A profile alone is not enough for ComputeDistribution, because it takes its count from the
    // parent curve.
    pProperty->AllocateProfileSpline();
    pProperty->ComputeDistribution(0.5f, vOut);
    EXPECT_EQ(std::vector<float>{42.0f}, vOut) << "no parent curve";
}

TEST_F(SplinePropertyTest, DistributionCountsComeFromTheValueAndTheFirstParentLevel)
{
    CSplineProperty* pProperty = Make();
    pProperty->AllocateParentSpline(); // Linear growth
    OrlBezierSpline* pProfile = pProperty->AllocateProfileSpline();
    pProfile->SelectPreset(OrlBezierSpline::PRESET_BELL);
    pProperty->m_fValue = 10.0f;
    std::vector<float> vOut;
    std::vector<float> vExpected;

    pProperty->ComputeDistribution(0.5f, vOut); // round(0.5 x 10) = 5
    // The expected list comes from asking the curve directly, so this test checks the count and
    // not the way the curve spreads its points.
    pProfile->ComputeDistribution(5, vExpected);
    EXPECT_EQ(vExpected, vOut);

    pProperty->m_fValue = 6.6f;
    // The raw form leaves the parent curve out and rounds the value itself: 6.6 becomes 7.
    pProperty->ComputeRawDistribution(vOut);
    pProfile->ComputeDistribution(7, vExpected);
    EXPECT_EQ(vExpected, vOut);
}

TEST_F(SplinePropertyTest, ProfileOperationsForwardToTheProfileCurve)
{
    CSplineProperty* pProperty = Make();
    OrlBezierSpline* pProfile = pProperty->AllocateProfileSpline();
    pProfile->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    OrlBezierSpline cOther;
    cOther.SelectPreset(OrlBezierSpline::PRESET_HALF);
    std::vector<float> vOut;
    std::vector<float> vExpected;

    pProperty->ComputeAdjustedDistribution(12, vOut, &cOther, false);
    // The arguments must reach the curve unchanged, the second curve and the flag included, so the
    // same call made directly has to give an identical list.
    pProfile->ComputeDistribution(12, vExpected, &cOther, false);
    EXPECT_EQ(vExpected, vOut);
    // For linear growth the area up to x grows with x squared, so half of it is reached at the
    // square root of 0.5, about 0.707. The tolerance leaves room for a computation in steps.
    EXPECT_NEAR(0.707f, pProperty->ComputeDistributionImmediate(0.5f, nullptr), 2e-3f);

    pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    const CRandom cStart(21);
    CRandom cStream = cStart;
    OrlVec2 vecPoint;
    EXPECT_TRUE(pProperty->ComputeRandomPointBelowCurve(cStream, vecPoint, nullptr));
    // Under the constant Max shape one draw is enough to place a point, although the point has two
    // coordinates.
    EXPECT_EQ(1, DrawsTaken(cStream, cStart));
}

TEST_F(SplinePropertyTest, NegativeOrUndefinedCountsDistributeNothing)
{
    CSplineProperty* pProperty = Make();
    pProperty->AllocateParentSpline();
    pProperty->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
    std::vector<float> vOut;
    // Ordinary negative, far outside the range of int, and not a number at all. Converting the
    // last two to int directly is undefined in C++, so they have to be caught while the count is
    // still a float.
    for (float fValue : {-5.0f, -1e30f, std::numeric_limits<float>::quiet_NaN()})
    {
        pProperty->m_fValue = fValue;
        pProperty->ComputeRawDistribution(vOut);
        // A count of 0 leaves just the two end markers 0 and 1.
        EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), vOut) << fValue;
        // At position 1 linear growth gives 1, so the value reaches the count unchanged and both
        // functions must agree.
        pProperty->ComputeDistribution(1.0f, vOut);
        EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), vOut) << fValue;
    }
    // 1e30 does not fit into an int, and used as a count it would also ask for an impossible
    // amount of memory. The list has to end at the table size plus one entry.
    pProperty->m_fValue = 1e30f;
    pProperty->ComputeRawDistribution(vOut);
    EXPECT_LE(vOut.size(), static_cast<size_t>(OrlBezierSpline::c_nTableSize + 1))
        << "a huge count is bounded";
}

// Value range

TEST_F(SplinePropertyTest, ValueClampReportsWhichBoundsAreSet)
{
    CSplineProperty* pProperty = Make();
    float fMin = 0.0f;
    float fMax = 0.0f;
    pProperty->m_fValueMin = 0.5f;
    // Just the lower bound is set, so the result is bit 1; once the upper bound follows, 1 + 2
    // gives 3.
    EXPECT_EQ(1, pProperty->GetValueClamp(fMin, fMax));
    pProperty->m_fValueMax = 2.0f;
    EXPECT_EQ(3, pProperty->GetValueClamp(fMin, fMax));
    EXPECT_EQ(0.5f, fMin);
    EXPECT_EQ(2.0f, fMax);
    // Minus infinity counts as no lower bound: its bit disappears, leaving 2, and the reported
    // minimum falls back to -FLT_MAX so that callers get a finite number.
    pProperty->m_fValueMin = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(2, pProperty->GetValueClamp(fMin, fMax));
    EXPECT_EQ(-FLT_MAX, fMin);
}

// Parent levels

TEST_F(SplinePropertyTest, ParentLevelsAreAddedWithTheirPresets)
{
    CSplineProperty* pProperty = Make();
    pProperty->AllocateParentSpline();
    ASSERT_EQ(1, pProperty->GetNumParentSplines());
    EXPECT_EQ(0.25f, pProperty->GetParentSpline(0)->Evaluate(0.25f)) << "Linear growth";
    // A second call changes nothing once a level exists; it does not append another one.
    pProperty->AllocateParentSpline();
    EXPECT_EQ(1, pProperty->GetNumParentSplines());

    // Grows to three levels in total rather than by three. The added levels are constant 1, so
    // multiplying by them changes nothing.
    pProperty->AllocateParentLevels(3);
    ASSERT_EQ(3, pProperty->GetNumParentSplines());
    EXPECT_TRUE(pProperty->GetParentSpline(1)->IsMaxCurve());
    EXPECT_TRUE(pProperty->GetParentSpline(2)->IsMaxCurve());
    // An index outside the levels, above or below, gives null instead of failing, so callers can
    // test the pointer.
    EXPECT_EQ(nullptr, pProperty->GetParentSpline(3));
    EXPECT_EQ(nullptr, pProperty->GetParentSpline(-1));

    // A request for about a billion levels stops at c_nMaxParentLevels instead of allocating them.
    pProperty->AllocateParentLevels(1 << 30);
    EXPECT_EQ(CSplineProperty::c_nMaxParentLevels, pProperty->GetNumParentSplines());

    // A reset goes back to one level, and that level is the Max shape, not the linear growth that
    // AllocateParentSpline starts with.
    pProperty->ResetParentCurves();
    ASSERT_EQ(1, pProperty->GetNumParentSplines());
    EXPECT_TRUE(pProperty->GetParentSpline(0)->IsMaxCurve());
}

TEST_F(SplinePropertyTest, FirstInterestingParentCurveSkipsFlatLevels)
{
    CSplineProperty* pProperty = Make();
    // Starts at -1 so that the check for level 0 proves the function wrote it.
    int nLevel = -1;
    const OrlBezierSpline* pFirst = pProperty->GetFirstInterestingParentCurve(nLevel, 3);
    EXPECT_EQ(pProperty->GetParentSpline(0), pFirst);
    EXPECT_EQ(0, nLevel);
    EXPECT_EQ(1, pProperty->GetNumParentSplines()) << "level 0 is allocated on demand";

    pProperty->AllocateParentLevels(3);
    pProperty->GetParentSpline(1)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // Level 0 is flat and gets passed over, so level 1, which has just been given a slope, is the
    // answer.
    EXPECT_EQ(pProperty->GetParentSpline(1), pProperty->GetFirstInterestingParentCurve(nLevel, 3));
    EXPECT_EQ(1, nLevel);
    // The limit of 1 confines the search to level 0. Nothing of interest is found there, and level
    // 0 is returned as the fallback rather than null.
    EXPECT_EQ(pProperty->GetParentSpline(0), pProperty->GetFirstInterestingParentCurve(nLevel, 1));
    EXPECT_EQ(0, nLevel);
}

// Changes

TEST_F(SplinePropertyTest, MarkAsDirtyClampsNotifiesAndDirtiesTheContainer)
{
    CSplineProperty* pProperty = Make("Shape Control:Size");
    // Brings the container to a clean state first, so that IsDirty at the end can only be the work
    // of MarkAsDirty.
    m_cContainer.InvokeCalculate();
    pProperty->m_fValueMin = 0.0f;
    pProperty->m_fValueMax = 2.0f;
    pProperty->m_fVarianceMin = 0.1f;
    pProperty->m_fVarianceMax = 0.5f;
    // Both numbers lie outside their limits, one above and one below: 7 has to come down to 2, and
    // -1 has to come up to 0.1.
    pProperty->m_fValue = 7.0f;
    pProperty->m_fVariance = -1.0f;

    pProperty->MarkAsDirty();

    EXPECT_EQ(2.0f, pProperty->m_fValue);
    EXPECT_EQ(0.1f, pProperty->m_fVariance);
    EXPECT_TRUE(pProperty->HasChanged());
    EXPECT_TRUE(m_cContainer.IsDirty());
    // One notification with the full name, prefix included, and one redraw: a single change must
    // not trigger the work twice.
    EXPECT_EQ(std::vector<std::string>{"Shape Control:Size"}, dvtest::SysApp().HintFlagUpdates());
    EXPECT_EQ(1, dvtest::SysApp().ActiveDisplayRedraws());
}

TEST_F(SplinePropertyTest, MarkAsDirtyWhileLoadingKeepsStoredValues)
{
    CSplineProperty* pProperty = Make();
    pProperty->m_fValueMax = 2.0f;
    pProperty->m_fValue = 7.0f;
    // While a document loads, values are kept as stored even when they exceed the limits, and the
    // interface gets no hint update. The container is still marked, since its result has to be
    // computed again.
    dvtest::SysApp().SetLoading(true);
    pProperty->MarkAsDirty();
    // Switched back before the checks, because the loading state belongs to the shared application
    // object.
    dvtest::SysApp().SetLoading(false);

    EXPECT_EQ(7.0f, pProperty->m_fValue);
    EXPECT_TRUE(dvtest::SysApp().HintFlagUpdates().empty());
    EXPECT_TRUE(m_cContainer.IsDirty());
}

TEST_F(SplinePropertyTest, SettersMarkOnlyRealChanges)
{
    CSplineProperty* pProperty = Make();
    m_cContainer.InvokeCalculate();
    // 0 is already the current value, so writing it again must not cause a recalculation.
    pProperty->SetEnabledComboValue(0);
    EXPECT_FALSE(m_cContainer.IsDirty());
    pProperty->SetEnabledComboValue(3);
    EXPECT_EQ(3, pProperty->m_nEnabledCombo);
    EXPECT_TRUE(m_cContainer.IsDirty());

    // Clears the mark left by the combo change; otherwise the next check would pass without
    // SetProfileSpline doing anything.
    m_cContainer.InvokeCalculate();
    pProperty->SetProfileSpline(BentCurve(0.0f));
    EXPECT_TRUE(m_cContainer.IsDirty());
    ExpectSameCurve(BentCurve(0.0f), *pProperty->GetProfileSpline(), "profile");

    // The property has no parent level yet, so the setter has to create level 0 before it copies
    // the curve.
    pProperty->SetParentSpline(BentCurve(0.2f));
    ASSERT_EQ(1, pProperty->GetNumParentSplines());
    ExpectSameCurve(BentCurve(0.2f), *pProperty->GetParentSpline(0), "parent");
}

// Assignment

TEST_F(SplinePropertyTest, AssignmentCopiesAllButTheMembersThatStayWithTheTarget)
{
    CSplineProperty cSource("Source", nullptr);
    Configure(cSource);
    Fill(cSource);
    // Set on the source on purpose: the first of these flags must not arrive at the target, while
    // the second must.
    cSource.m_bSkipFirstParentLevel = true;
    cSource.m_bFromCascade = true;
    CSplineProperty* pTarget = Make("Target");

    *pTarget = cSource;

    // Name, distribution, force behaviour, the wind flag and the flag for skipping the first level
    // stay with the target, which here means their defaults.
    EXPECT_EQ("Target", pTarget->GetName());
    EXPECT_EQ(0, pTarget->m_nDistribution);
    EXPECT_EQ(-1, pTarget->m_nForceBehaviorID);
    EXPECT_FALSE(pTarget->m_bWindCurve);
    EXPECT_FALSE(pTarget->m_bSkipFirstParentLevel);
    // The members that stayed behind are now made equal by hand, so that ExpectSameProperty can
    // check the whole remainder. A member that assignment forgets shows up there without a check
    // of its own.
    pTarget->m_nDistribution = cSource.m_nDistribution;
    pTarget->m_nForceBehaviorID = cSource.m_nForceBehaviorID;
    pTarget->m_bWindCurve = true;
    pTarget->m_bSkipFirstParentLevel = true;
    ExpectSameProperty(cSource, *pTarget);
    // Shared pointers would let a change to one property alter the other, and both would own the
    // same curve.
    EXPECT_NE(cSource.GetProfileSpline(), pTarget->GetProfileSpline()) << "curves are copied, not shared";
}

TEST_F(SplinePropertyTest, ConversionCopiesOnlyCurvesValuesAndToggles)
{
    CSplineProperty cSource("Source", nullptr);
    Configure(cSource);
    Fill(cSource);
    CSplineProperty cTarget("Target", nullptr);
    // A new property supplies the defaults, so the checks do not repeat numbers that are set
    // elsewhere.
    const CSplineProperty cUntouched("Fresh", nullptr);

    // The switch is static and therefore changes assignment for all properties, not just these
    // two. It must go back to false right after the copy, or later tests would copy only part of
    // the members.
    CSplineProperty::m_bCopiesAreForConversion = true;
    cTarget = cSource;
    CSplineProperty::m_bCopiesAreForConversion = false;

    EXPECT_EQ(cSource.m_fValue, cTarget.m_fValue);
    EXPECT_EQ(cSource.m_fVariance, cTarget.m_fVariance);
    EXPECT_EQ(cSource.m_nEnabledCombo, cTarget.m_nEnabledCombo);
    EXPECT_TRUE(cTarget.m_bEnabled);
    EXPECT_EQ(3, cTarget.GetNumParentSplines());
    ASSERT_NE(nullptr, cTarget.GetProfileSpline());
    EXPECT_TRUE(cTarget.GetProfileSpline()->IsDrawingMode());
    // Limits, cohesion and feature flags describe the target's own kind of property, so a
    // conversion leaves them at the target's settings even though the source has others.
    EXPECT_EQ(cUntouched.m_fValueMax, cTarget.m_fValueMax);
    EXPECT_EQ(cUntouched.m_fCohesion, cTarget.m_fCohesion);
    EXPECT_FALSE(cTarget.m_bHasVariance);
    EXPECT_FALSE(cTarget.m_bProfileCurve);
}

TEST_F(SplinePropertyTest, ASourceWithoutProfileKeepsTheTargetsProfile)
{
    CSplineProperty cSource("Source", nullptr);
    CSplineProperty cTarget("Target", nullptr);
    cTarget.SetProfileSpline(BentCurve(0.0f));
    // The pointer is remembered so that the test can tell a kept curve from one that was deleted
    // and created again with the same content.
    OrlBezierSpline* pProfile = cTarget.GetProfileSpline();

    cTarget = cSource;
    // Assigning a property to itself must not release the curve before copying from it.
    cTarget = cTarget;

    EXPECT_EQ(pProfile, cTarget.GetProfileSpline());
    ExpectSameCurve(BentCurve(0.0f), *cTarget.GetProfileSpline(), "profile");
}

// Documents

TEST_F(SplinePropertyTest, SurvivesADocumentRoundTripThroughAFileAndAString)
{
    CSplineProperty* pOriginal = Make("Generation:Length");
    Configure(*pOriginal);
    Fill(*pOriginal);
    dvtest::TempDir cFolder;
    const std::string strPath = cFolder.File("curve.xml");
    std::string strText;
    {
        // The writing document ends with this block, so the loads below depend on nothing but the
        // file and the text.
        OrlMasterXMLInterface cXml;
        cXml.NewData("Doc", "");
        cXml.AddAndMoveToChildNode("P");
        pOriginal->Save(&cXml);
        ASSERT_TRUE(cXml.SaveDataToFile(strPath, true)) << cXml.GetLastError();
        strText = cXml.SaveDataToString();
    }

    for (const bool bFromFile : {true, false})
    {
        SCOPED_TRACE(bFromFile ? "file" : "string");
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(bFromFile ? cXml.LoadDataFromFile(strPath) : cXml.LoadDataFromString(strText));
        ASSERT_TRUE(cXml.MoveToChildNode("P"));
        // Configure supplies the limits and flags that the document lacks; Fill is left out, so
        // its values can only come from Load.
        CSplineProperty* pLoaded = Make("Generation:Length");
        Configure(*pLoaded);
        pLoaded->Load(&cXml);
        ExpectSameProperty(*pOriginal, *pLoaded);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << dvtest::SysApp().Messages().front();
}

TEST_F(SplinePropertyTest, NumbersAreWrittenWithTheTextsOfTheXmlInterface)
{
    // Whole numbers on both sides of each precision's limit, signed zeros, fractions, the extremes of the
    // float range and numbers that are not finite: every text is the one the interface's own writes give.
    const float afValues[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              3.0f,
                              1e6f,
                              16777216.0f,
                              123456789.0f,
                              1e9f,
                              -4e9f,
                              1e15f,
                              1e16f,
                              1e17f,
                              -1e18f,
                              0.5f,
                              0.025f,
                              -0.45f,
                              1e-7f,
                              1e-45f,
                              FLT_MAX,
                              -FLT_MAX,
                              2.5e20f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (const float fValue : afValues)
    {
        SCOPED_TRACE("value " + std::to_string(fValue) + (std::signbit(fValue) ? " (negative)" : ""));
        // Serves as the reference: the same number is written through the interface's own double
        // and float functions and read back as text, which avoids expected strings in the test.
        OrlMasterXMLInterface cReference;
        cReference.NewData("R", "");
        cReference.WriteDouble("D", fValue);
        cReference.WriteFloat("F", fValue);
        const std::string strDouble = cReference.ReadString("D", "");
        const std::string strFloat = cReference.ReadString("F", "");

        OrlBezierSpline cCurve;
        // The number goes into x, y and length at once, so one curve covers three of the fields
        // that are written.
        cCurve.AddControlPoint(OrlVec2(fValue, fValue), OrlVec2(1.0f, 0.0f), fValue);
        cCurve.AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(1.0f, 0.0f), 0.0f);
        OrlMasterXMLInterface cCurveXml;
        cCurveXml.NewData("Curve", "");
        CSplineProperty::SaveSpline(&cCurveXml, &cCurve);
        ASSERT_TRUE(cCurveXml.MoveToChildNode("ControlPoint"));
        for (const char* szName : {"X", "Y", "Length"})
            EXPECT_EQ(strDouble, cCurveXml.ReadString(szName, "")) << szName;

        CSplineProperty* pProperty = Make();
        pProperty->m_bHasVariance = true;
        pProperty->m_bCompoundParentSplines = false;
        for (float CSplineProperty::*pMember :
             {&CSplineProperty::m_fValue, &CSplineProperty::m_fVariance, &CSplineProperty::m_fCohesion,
              &CSplineProperty::m_fOutliers, &CSplineProperty::m_fCohesionScale,
              &CSplineProperty::m_fCohesionOffset})
            pProperty->*pMember = fValue;
        OrlMasterXMLInterface cPropertyXml;
        cPropertyXml.NewData("P", "");
        pProperty->Save(&cPropertyXml);
        // Value and Variance use the text form for doubles, the cohesion members the one for
        // floats. The two can differ for the same number, so each is compared with its own
        // reference.
        EXPECT_EQ(strDouble, cPropertyXml.ReadString("Value", ""));
        EXPECT_EQ(strDouble, cPropertyXml.ReadString("Variance", ""));
        EXPECT_EQ(strFloat, cPropertyXml.ReadString("CohesionScale", ""));
        EXPECT_EQ(strFloat, cPropertyXml.ReadString("CohesionOffset", ""));
        // Cohesion and Outliers are written only above 0. The comparison is false for NaN and for
        // both zeros, so these leave no element, and the "-" given as fallback shows that. The
        // tiny 1e-45 is positive and does get written.
        const bool bPositive = fValue > 0.0f;
        EXPECT_EQ(bPositive ? strFloat : "-", cPropertyXml.ReadString("Cohesion", "-"));
        EXPECT_EQ(bPositive ? strFloat : "-", cPropertyXml.ReadString("Outliers", "-"));
    }
}

TEST_F(SplinePropertyTest, SavesElementsInTheirOrderAndTheCurveForm)
{
    CSplineProperty* pProperty = Make();
    Configure(*pProperty);
    Fill(*pProperty);
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(SaveToText(*pProperty).c_str()));
    const pugi::xml_node hElement = cDocument.child("Doc").child("P");

    // The order is part of the format that this test fixes, so moving an element in Save fails
    // here even though Load might still find it.
    EXPECT_EQ((std::vector<std::string>{"Value", "Variance", "Enabled", "Cohesion", "Outliers",
                                        "CohesionScale", "CohesionOffset", "Distribution", "ForceBehaviorID",
                                        "EnabledCombo", "CompoundParentSpline", "ProfileSpline"}),
              ChildNames(hElement));
    const pugi::xml_node hLevels = hElement.child("CompoundParentSpline");
    EXPECT_EQ(3, hLevels.attribute("Count").as_int());
    EXPECT_EQ((std::vector<std::string>{"Spline", "Spline", "Spline"}), ChildNames(hLevels));
    const pugi::xml_node hFirst = hLevels.child("Spline");
    EXPECT_STREQ("false", hFirst.attribute("DrawMode").value());
    EXPECT_EQ((std::vector<std::string>{"ControlPoint", "ControlPoint", "ControlPoint"}), ChildNames(hFirst));
    // The last point of the bent curve is the one with the long length value.
    const pugi::xml_node hPoint = hFirst.last_child();
    EXPECT_EQ((std::vector<std::string>{"X", "Y", "TangentX", "TangentY", "Length"}), ChildNames(hPoint));
    // A float widened to double is exact, so this equality holds only if the text carries enough
    // digits to bring back precisely that number.
    EXPECT_EQ(static_cast<double>(0.123456789f), hPoint.child("Length").text().as_double());

    const pugi::xml_node hProfile = hElement.child("ProfileSpline");
    EXPECT_STREQ("true", hProfile.attribute("DrawMode").value());
    const std::string strDrawn = hProfile.child("DrawnCurve").text().get();
    // Asserted because back() on an empty string is undefined.
    ASSERT_FALSE(strDrawn.empty());
    EXPECT_EQ(' ', strDrawn.back());
    EXPECT_EQ(0, strDrawn.compare(0, 10, "0.5 0.5054"));
    // Each of the 1000 values is followed by a space, the last one included, so spaces and values
    // are equal in number.
    EXPECT_EQ(1000, std::count(strDrawn.begin(), strDrawn.end(), ' '));
}

TEST_F(SplinePropertyTest, DrawnValuesAreWrittenWithSevenSignificantDigits)
{
    OrlBezierSpline cCurve;
    cCurve.SelectPreset(OrlBezierSpline::PRESET_MIN);
    cCurve.SetDrawingMode(true);
    // Each value shows a different effect of seven digits: 0.123456789 is rounded to 0.1234568,
    // 1e-5 and 12345678 switch to exponent form, and -2.5 and 1 stay short.
    const float afValues[] = {0.123456789f, -2.5f, 1e-5f, 12345678.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
        cCurve.SetDrawnPoint(i, OrlVec2(0.0f, afValues[i]));
    OrlMasterXMLInterface cXml;
    cXml.NewData("Curve", "");
    CSplineProperty::SaveSpline(&cXml, &cCurve);
    // The first 38 characters cover the five values and one more entry, the 0 that the Min preset
    // left in the table.
    EXPECT_EQ(0, cXml.ReadString("DrawnCurve", "").compare(0, 38, "0.1234568 -2.5 1e-05 1.234568e+07 1 0 "));
}

TEST_F(SplinePropertyTest, DrawnValuesReadBackToTheDigitsTheyWereWrittenWith)
{
    // Seven digits hold a little less than a float: the first save rounds a drawing, and from then on
    // every load reads the values that are written with the same digits again.
    std::mt19937 random(11);
    // The seed is fixed, but the standard leaves the distribution's algorithm to the library, so
    // the numbers may differ between platforms. The test does not depend on particular ones.
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    OrlBezierSpline cCurve;
    cCurve.SelectPreset(OrlBezierSpline::PRESET_MIN);
    cCurve.SetDrawingMode(true);
    for (int i = 0; i < OrlBezierSpline::c_nTableSize; ++i)
    {
        // Every fourth entry is scaled down by a power of two to bring in very small numbers: -i %
        // 60 is evaluated as (-i) % 60, so entry 56 is multiplied by 2 to the power -56 and entry
        // 64 by 2 to the power -4.
        const float fValue = i % 4 == 0 ? std::ldexp(value(random), -i % 60) : value(random);
        cCurve.SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f, fValue));
    }
    std::string strText;
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Curve", "");
        CSplineProperty::SaveSpline(&cXml, &cCurve);
        const std::string strWritten = cXml.ReadString("DrawnCurve", "");
        // Round 0 has no earlier text to compare with, and its save is the one that rounds. From
        // round 1 on the text must repeat exactly.
        if (nRound > 0)
        {
            EXPECT_EQ(strText, strWritten) << "round " << nRound;
        }
        strText = strWritten;
        // The text is complete before the load replaces the document. Reloading forces the curve
        // through real parsing instead of the tree still in memory.
        ASSERT_TRUE(cXml.LoadDataFromString(cXml.SaveDataToString()));
        CSplineProperty::LoadSpline(&cXml, &cCurve);
        ASSERT_TRUE(cCurve.IsDrawingMode());
    }
    // Each value is the float nearest to its digits.
    const char* p = strText.c_str();
    // At this point the curve was loaded from strText, so text and table can be walked side by
    // side.
    for (const OrlVec2& vecEntry : cCurve.GetEvenlySpacedPoints())
    {
        char* pEnd = nullptr;
        // strtof skips the space in front of a number and sets pEnd behind its last digit, so p
        // moves on by one number per entry. On a failure the rest of the text is printed.
        EXPECT_EQ(std::strtof(p, &pEnd), vecEntry.y) << p;
        p = pEnd;
    }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(SplinePropertyTest, OlderSingleCurveFormGoesToItsLevel)
{
    CSplineProperty* pProperty = Make();
    pProperty->m_bParentCurve = true;
    LoadFromText(*pProperty, "<P><ParentLevel>2</ParentLevel><ParentSpline DrawMode=\"false\">" +
                                 ControlPoint("0", "0") + ControlPoint("1", "0.5") + "</ParentSpline></P>");
    // ParentLevel 2 places the single curve at index 2, which needs three levels; the two below it
    // are filled with the neutral Max shape.
    ASSERT_EQ(3, pProperty->GetNumParentSplines());
    EXPECT_TRUE(pProperty->GetParentSpline(0)->IsMaxCurve());
    EXPECT_TRUE(pProperty->GetParentSpline(1)->IsMaxCurve());
    // The line runs from 0 to 0.5, so its middle is 0.25. Level 2 therefore holds the curve from
    // the document and not a preset.
    EXPECT_NEAR(0.25f, pProperty->GetParentSpline(2)->Evaluate(0.5f), 1e-3f);
    EXPECT_EQ(1.0f, pProperty->m_fValue) << "a missing value loads as 1";
}

TEST_F(SplinePropertyTest, CompoundLevelsLoadInOrderAndAnEmptyOneGivesOneMaxLevel)
{
    CSplineProperty* pProperty = Make();
    pProperty->m_bParentCurve = true;
    // Count decides and not the number of elements: with 0 the Spline that is present goes unused,
    // and the property still ends up with one Max level instead of none.
    LoadFromText(*pProperty, "<P><CompoundParentSpline Count=\"0\"><Spline>" + ControlPoint("0", "0") +
                                 ControlPoint("1", "0") + "</Spline></CompoundParentSpline></P>");
    ASSERT_EQ(1, pProperty->GetNumParentSplines());
    EXPECT_TRUE(pProperty->GetParentSpline(0)->IsMaxCurve());

    CSplineProperty* pOther = Make("Other");
    pOther->m_bParentCurve = true;
    // The Note element is no level and is passed over, and the third Spline lies beyond the Count
    // of 2. Levels 0 and 1 are therefore the flat zero line and the rising line.
    LoadFromText(*pOther, "<P><CompoundParentSpline Count=\"2\"><Note/><Spline>" + ControlPoint("0", "0") +
                              ControlPoint("1", "0") + "</Spline><Spline>" + ControlPoint("0", "0") +
                              ControlPoint("1", "1") + "</Spline><Spline>" + ControlPoint("0", "0.5") +
                              ControlPoint("1", "0.5") + "</Spline></CompoundParentSpline></P>");
    ASSERT_EQ(2, pOther->GetNumParentSplines());
    EXPECT_TRUE(pOther->GetParentSpline(0)->IsMinCurve());
    EXPECT_FLOAT_EQ(0.3f, pOther->GetParentSpline(1)->Evaluate(0.3f));
}

TEST_F(SplinePropertyTest, CascadeOfOlderDocumentsBecomesPerLevelCurves)
{
    // Two flat levels at 1 and a last one through 0, -1 and 1. The cascade rebuilds the earlier
    // levels from the last one.
    const std::string strLevels = "<CompoundParentSpline Count=\"3\"><Spline>" + ControlPoint("0", "1") +
                                  ControlPoint("1", "1") + "</Spline><Spline>" + ControlPoint("0", "1") +
                                  ControlPoint("1", "1") + "</Spline><Spline>" + ControlPoint("0", "0") +
                                  ControlPoint("0.5", "-1") + ControlPoint("1", "1") +
                                  "</Spline></CompoundParentSpline>";
    // The prefix matters: a name beginning with "Generation:" is treated differently from a plain
    // one when the cascade is applied, as the mirrored case below shows.
    CSplineProperty* pProperty = Make("Generation:Split");
    pProperty->m_bParentCurve = true;
    LoadFromText(*pProperty, "<P><ParentCascade>0.5</ParentCascade>" + strLevels + "</P>");
    ASSERT_EQ(3, pProperty->GetNumParentSplines());
    EXPECT_TRUE(pProperty->m_bFromCascade);
    for (int nLevel : {0, 1})
    {
        const auto& vPoints = pProperty->GetParentSpline(nLevel)->GetControlPoints();
        ASSERT_EQ(3u, vPoints.size());
        // The last level's heights 0, -1 and 1 have become 0.5, 0 and 1, which for these points is
        // 0.5 + 0.5 * y. The x positions are unchanged.
        EXPECT_VEC2_NEAR(OrlVec2(0.0f, 0.5f), vPoints[0].m_vecPos, 0.0f);
        EXPECT_VEC2_NEAR(OrlVec2(0.5f, 0.0f), vPoints[1].m_vecPos, 0.0f);
        EXPECT_VEC2_NEAR(OrlVec2(1.0f, 1.0f), vPoints[2].m_vecPos, 0.0f);
    }
    EXPECT_EQ(-1.0f, pProperty->GetParentSpline(2)->GetControlPoints()[1].m_vecPos.y)
        << "the last level stays";

    // A single level has nothing to rebuild; the property still remembers the cascade.
    CSplineProperty* pSingle = Make("Generation:Single");
    pSingle->m_bParentCurve = true;
    LoadFromText(*pSingle, "<P><ParentCascade>0.5</ParentCascade><CompoundParentSpline Count=\"1\"><Spline>" +
                               ControlPoint("0", "0") + ControlPoint("1", "0") +
                               "</Spline></CompoundParentSpline></P>");
    ASSERT_EQ(1, pSingle->GetNumParentSplines());
    EXPECT_TRUE(pSingle->GetParentSpline(0)->IsMinCurve());
    EXPECT_TRUE(pSingle->m_bFromCascade);

    // A negative cascade outside generation properties also mirrors the curve left to right.
    CSplineProperty* pMirrored = Make("Split");
    pMirrored->m_bParentCurve = true;
    LoadFromText(*pMirrored, "<P><ParentCascade>-0.5</ParentCascade>" + strLevels + "</P>");
    const auto& vPoints = pMirrored->GetParentSpline(0)->GetControlPoints();
    ASSERT_EQ(3u, vPoints.size());
    // Compared with the first case the heights are the same but x has become 1 - x, and the points
    // are listed from left to right again: the former last point (1, 1) is now the first at (0,
    // 1).
    EXPECT_VEC2_NEAR(OrlVec2(0.0f, 1.0f), vPoints[0].m_vecPos, 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0.5f, 0.0f), vPoints[1].m_vecPos, 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(1.0f, 0.5f), vPoints[2].m_vecPos, 0.0f);
}

TEST_F(SplinePropertyTest, DrawnCurvesReadEverySeparatorAndExponentForm)
{
    std::string strNumbers;
    // The values repeat in the order 2.5, -2.5, 0.25, each in another notation, and the separator
    // alternates between a line break and a tab. Entry 999 is again 2.5, because 999 is divisible
    // by 3.
    for (int i = 0; i < OrlBezierSpline::c_nTableSize; ++i)
        strNumbers += (i % 3 == 0   ? "+2.5E+0"
                       : i % 3 == 1 ? "-25e-1"
                                    : "0.25") +
                      std::string(i % 2 ? "\t" : "\r\n");
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Curve DrawMode=\"true\">" + ControlPoint("0", "0") +
                                        ControlPoint("1", "1") + "<DrawnCurve>" + strNumbers +
                                        "</DrawnCurve></Curve>"));
    OrlBezierSpline cCurve;
    CSplineProperty::LoadSpline(&cXml, &cCurve);

    ASSERT_TRUE(cCurve.IsDrawingMode());
    // The control points are kept beside the drawing, so leaving drawing mode still has a curve to
    // return to.
    EXPECT_EQ(2u, cCurve.GetControlPoints().size());
    const std::vector<OrlVec2>& vTable = cCurve.GetEvenlySpacedPoints();
    ASSERT_EQ(1000u, vTable.size());
    EXPECT_VEC2_NEAR(OrlVec2(0.0f, 2.5f), vTable[0], 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0.001f, -2.5f), vTable[1], 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0.002f, 0.25f), vTable[2], 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0.999f, 2.5f), vTable[999], 0.0f);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(SplinePropertyTest, ControlPointNumbersReadInEveryTextForm)
{
    // The text of a point's number as it may stand in a document, the value it reads as, and the warning
    // it gives (none when empty).
    struct SForm
    {
        const char* szText;
        float fValue;
        const char* szWarning;
    };
    const char* const szRepaired = "1 numbers were not finite or too large";
    const char* const szNoNumber = "1 control point values hold no number";
    // Three outcomes are kept apart. A number that is finite but too large is cut to the limit
    // (-1e7), one that is not finite becomes 0 (1e400, nan), and both count as repaired. Text that
    // is no complete number, such as "12abc", gives the default with the other warning. "1e-400"
    // and "+-1" read as 0 without a warning.
    const SForm asForms[] = {
        {"0.25", 0.25f, ""},
        {"  0.25\n", 0.25f, ""},
        {"+0.5", 0.5f, ""},
        {"-.5", -0.5f, ""},
        {"1.", 1.0f, ""},
        {"5E-1", 0.5f, ""},
        {"0x1p-2", 0.25f, ""},
        {"-0X1p-2", -0.25f, ""},
        {"+-1", 0.0f, ""},
        {"0.10000000149011612", 0.1f, ""},
        {"1e-400", 0.0f, ""},
        {"-1e7", -CSplineProperty::c_fCurveLimit, szRepaired},
        {"1e400", 0.0f, szRepaired},
        {"nan", 0.0f, szRepaired},
        {"-inf", 0.0f, szRepaired},
        {"12abc", 0.0f, szNoNumber},
        {"", 0.0f, szNoNumber},
        {"-", 0.0f, szNoNumber},
        {"0x", 0.0f, szNoNumber},
    };
    for (const SForm& sForm : asForms)
    {
        SCOPED_TRACE(std::string("text \"") + sForm.szText + "\"");
        // Messages pile up across the loop, so without this a warning from one form would satisfy
        // or spoil the check of the next.
        dvtest::SysApp().Clear();
        OrlMasterXMLInterface cXml;
        // Only the y of the second point varies and the other numbers are valid, so the count of 1
        // in the warning belongs to the tested text.
        ASSERT_TRUE(cXml.LoadDataFromString(std::string("<Curve>") + ControlPoint("0", "0") +
                                            ControlPoint("1", sForm.szText) + "</Curve>"));
        OrlBezierSpline cCurve;
        CSplineProperty::LoadSpline(&cXml, &cCurve, "Forms");
        ASSERT_EQ(2u, cCurve.GetControlPoints().size());
        EXPECT_EQ(sForm.fValue, cCurve.GetControlPoints()[1].m_vecPos.y);
        if (*sForm.szWarning)
        {
            EXPECT_TRUE(
                dvtest::SysApp().Contains(std::string("<warning> Curve [Forms]: ") + sForm.szWarning));
        }
        else
        {
            EXPECT_TRUE(dvtest::SysApp().Messages().empty());
        }
    }
}

TEST_F(SplinePropertyTest, MembersReadInEveryTextFormAsTheXmlInterfaceReadsThem)
{
    // Each text stands for a number, an integer and a flag member at once, behind a first element of the
    // same names that holds it and before a later one that does not count.
    const char* const aszTexts[] = {
        "2",   "-2",        "0.5",        "-.5",        " 7",          "7 ",          "+7",     "007",
        "-0",  "0x1F",      "-0x10",      "1e3",        "5E-1",        "1e400",       "-1e400", "nan",
        "inf", "123456789", "-123456789", "1234567890", "99999999999", "-2147483649", "",       "abc",
        "-",   "12abc",     "TRUE",       "true",       "false",       "False",       "yes",
    };
    // The same text is tried as a flag, a number and an integer, because each type has its own
    // rules for text like "TRUE", "0x1F" or "1e3". The later elements with the repeated names hold
    // other values, so reading those instead would show.
    for (const char* szText : aszTexts)
    {
        SCOPED_TRACE(std::string("text \"") + szText + "\"");
        const std::string strText = szText;
        const std::string strElement =
            "<P><Name>N</Name><Enabled>" + strText + "</Enabled><Outliers>" + strText +
            "</Outliers><Distribution>" + strText + "</Distribution><Cohesion>" + strText +
            "</Cohesion><ForceBehaviorID>" + strText +
            "</ForceBehaviorID><Cohesion>0.25</Cohesion><Distribution>3</Distribution>"
            "<Enabled>true</Enabled></P>";
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString("<Doc>" + strElement + "</Doc>"));
        ASSERT_TRUE(cXml.MoveToChildNode("P"));
        // The interface's own reads on the same element supply the expected values, taken before
        // Load gets the cursor.
        const double dNumber = cXml.ReadDouble("Cohesion", 0.0);
        // Converting a double beyond the range of float is undefined in C++, so the range is
        // tested first. "1e400" and "nan" are therefore expected as 0.
        const float fNumber =
            std::isfinite(dNumber) && std::fabs(dNumber) <= FLT_MAX ? static_cast<float>(dNumber) : 0.0f;
        const int nInteger = cXml.ReadInt("Distribution", 0);
        const bool bFlag = cXml.ReadBool("Enabled", false);

        CSplineProperty* pProperty = Make();
        pProperty->m_bHasEnabled = true;
        pProperty->Load(&cXml);
        EXPECT_EQ(fNumber, pProperty->m_fCohesion);
        EXPECT_EQ(fNumber, pProperty->m_fOutliers);
        EXPECT_EQ(nInteger, pProperty->m_nDistribution);
        EXPECT_EQ(nInteger, pProperty->m_nForceBehaviorID);
        EXPECT_EQ(bFlag, pProperty->m_bEnabled);
        // Each text gets a new property, so that nothing left over from the previous one can pass
        // a check. The pointer is invalid after this call.
        m_cContainer.DeleteProperty(pProperty);
    }
}

TEST_F(SplinePropertyTest, ControlPointNumbersComeFromTheFirstElementOfTheirNameInAnyOrder)
{
    OrlMasterXMLInterface cXml;
    // The second point mixes in plain text and an unknown element, puts the values out of order,
    // repeats X and Y with other numbers and leaves TangentX out.
    ASSERT_TRUE(cXml.LoadDataFromString(
        "<Curve>" + ControlPoint("0", "0") +
        "<ControlPoint>text<Note>3</Note><Length>0.2</Length><Y>0.5</Y><Y>0.9</Y><X>1</X><X>2</X>"
        "<TangentY>0</TangentY></ControlPoint></Curve>"));
    OrlBezierSpline cCurve;
    CSplineProperty::LoadSpline(&cXml, &cCurve);

    ASSERT_EQ(2u, cCurve.GetControlPoints().size());
    const OrlBezierSpline::SControlPoint& sPoint = cCurve.GetControlPoints()[1];
    // The first X and the first Y win: 1 and not 2, 0.5 and not 0.9.
    EXPECT_VEC2_NEAR(OrlVec2(1.0f, 0.5f), sPoint.m_vecPos, 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(1.0f, 0.0f), sPoint.m_vecTangent, 0.0f) << "a missing TangentX reads as 1";
    EXPECT_EQ(0.2f, sPoint.m_fLength);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// Damaged documents: each case gives a clear result and, where something was dropped or repaired, a
// warning that names the property.

struct SDamagedCase : dvtest::NamedCase
{
    std::string strElement;
    std::string strWarning; // empty: no warning
    // A plain function pointer, which a lambda converts to only if it captures nothing. An ASSERT
    // inside such a check leaves the lambda and not the test.
    void (*pfnCheck)(CSplineProperty&);
};

// Gives the damaged cases the same container and reset as the other tests.
class SplinePropertyDamagedTest : public SplinePropertyTest, public testing::WithParamInterface<SDamagedCase>
{
};

TEST_P(SplinePropertyDamagedTest, LoadsAClearResult)
{
    const SDamagedCase& sCase = GetParam();
    CSplineProperty* pProperty = Make("Damaged");
    // The three features are switched on so that parent curves, profile and variance all take part
    // in the load, whichever of them the case damages.
    pProperty->m_bParentCurve = true;
    pProperty->m_bProfileCurve = true;
    pProperty->m_bHasVariance = true;

    LoadFromText(*pProperty, sCase.strElement);

    sCase.pfnCheck(*pProperty);
    // Whatever the damage was, the curves that remain have to give finite numbers at the start,
    // inside and at the end; a NaN would otherwise spread into all that is computed from them.
    for (int i = 0; i < pProperty->GetNumParentSplines(); ++i)
    {
        for (float x : {0.0f, 0.3f, 1.0f})
        {
            EXPECT_TRUE(std::isfinite(pProperty->GetParentSpline(i)->Evaluate(x)))
                << "level " << i << " at " << x;
        }
    }
    if (OrlBezierSpline* pProfile = pProperty->GetProfileSpline())
    {
        for (float x : {0.0f, 0.3f, 1.0f})
        {
            EXPECT_TRUE(std::isfinite(pProfile->Evaluate(x))) << "profile at " << x;
        }
    }
    if (sCase.strWarning.empty())
    {
        // A case without an expected text demands complete silence, so a needless warning fails
        // too.
        EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    }
    else
    {
        // The text, the warning level and the name of the property are looked up separately, so
        // the expected text in a case can be just a fragment.
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.strWarning));
        EXPECT_TRUE(dvtest::SysApp().Contains("<warning>"));
        EXPECT_TRUE(dvtest::SysApp().Contains("Box.Damaged")) << "the warning names the property";
    }
}

// The length of 0.2 on the second point is a marker: checks look for it to tell a curve that was
// read from the document from a preset.
const std::string c_strTwoPoints = ControlPoint("0", "0") + ControlPoint("1", "1", "0.2");

// A profile in drawing mode whose drawing is broken: it keeps its two control points and stays out of
// drawing mode.
SDamagedCase BrokenDrawing(const char* szName, const std::string& strDrawing, const char* szWarning)
{
    // The document asks for drawing mode each time, so a curve outside that mode proves the
    // drawing was refused. One check serves these cases, which differ in the drawing and in the
    // warning text.
    return SDamagedCase{{szName},
                        "<P><ProfileSpline DrawMode=\"true\">" + c_strTwoPoints + strDrawing +
                            "</ProfileSpline></P>",
                        szWarning,
                        [](CSplineProperty& cProperty)
                        {
                            EXPECT_FALSE(cProperty.GetProfileSpline()->IsDrawingMode());
                            EXPECT_EQ(2u, cProperty.GetProfileSpline()->GetControlPoints().size());
                        }};
}

// A drawing must have exactly 1000 usable numbers. 999 and 5000 fail by count, "1e99" makes 1000
// numbers of which one does not fit a float, and "nan" stops the reading after 500 even though
// more numbers follow. The count in the warning tells these situations apart.
INSTANTIATE_TEST_SUITE_P(
    SplineProperty, SplinePropertyDamagedTest,
    testing::Values(
        BrokenDrawing("DrawingWithTooFewNumbers", "<DrawnCurve>" + Numbers(999) + "</DrawnCurve>",
                      "does not hold 1000 finite numbers (999 read)"),
        BrokenDrawing("DrawingWithTooManyNumbers", "<DrawnCurve>" + Numbers(5000, "\n") + "</DrawnCurve>",
                      "(5000 read)"),
        BrokenDrawing("DrawingMissing", "", "(0 read)"),
        BrokenDrawing("DrawingWithANumberOutOfRange", "<DrawnCurve>1e99 " + Numbers(999) + "</DrawnCurve>",
                      "(1000 read)"),
        BrokenDrawing("DrawingEndsAtText",
                      "<DrawnCurve>" + Numbers(500) + "nan " + Numbers(499) + "</DrawnCurve>", "(500 read)"),
        SDamagedCase{{"PointNumbersNotFinite"},
                     "<P><ProfileSpline>" + ControlPoint("nan", "inf", "-inf") +
                         ControlPoint("1", "1e300", "1e39") + "</ProfileSpline></P>",
                     "5 numbers were not finite or too large",
                     [](CSplineProperty& cProperty)
                     {
                         // The five repaired numbers are x, y and length of the first point and y
                         // and length of the second. The ones that are not finite fall back to 0,
                         // 0 and 0.001, while 1e300 and 1e39 are finite as doubles and get cut to
                         // the limit.
                         const auto& vPoints = cProperty.GetProfileSpline()->GetControlPoints();
                         ASSERT_EQ(2u, vPoints.size());
                         EXPECT_VEC2_NEAR(OrlVec2(0.0f, 0.0f), vPoints[0].m_vecPos, 0.0f);
                         EXPECT_EQ(0.001f, vPoints[0].m_fLength);
                         EXPECT_EQ(CSplineProperty::c_fCurveLimit, vPoints[1].m_vecPos.y);
                         EXPECT_EQ(CSplineProperty::c_fCurveLimit, vPoints[1].m_fLength);
                     }},
        SDamagedCase{{"PointValuesWithoutANumber"},
                     "<P><ProfileSpline>" + ControlPoint("0", "0") +
                         "<ControlPoint><X>1</X><Y>abc</Y><TangentX> </TangentX><TangentY></TangentY>"
                         "<Length>0.2</Length></ControlPoint></ProfileSpline></P>",
                     "3 control point values hold no number; their defaults are used",
                     [](CSplineProperty& cProperty)
                     {
                         // Y holds letters, TangentX a space and TangentY nothing, which makes
                         // three. They fall back to 0, 1 and 0, while the valid X and Length of
                         // the same point are kept.
                         const auto& vPoints = cProperty.GetProfileSpline()->GetControlPoints();
                         ASSERT_EQ(2u, vPoints.size());
                         EXPECT_EQ(0.0f, vPoints[1].m_vecPos.y);
                         EXPECT_VEC2_NEAR(OrlVec2(1.0f, 0.0f), vPoints[1].m_vecTangent, 0.0f);
                         EXPECT_EQ(0.2f, vPoints[1].m_fLength);
                     }},
        SDamagedCase{{"CurveWithoutPoints"},
                     "<P><ProfileSpline DrawMode=\"false\"/></P>",
                     "0 control points; the Max shape is used",
                     [](CSplineProperty& cProperty)
                     { EXPECT_TRUE(cProperty.GetProfileSpline()->IsMaxCurve()); }},
        SDamagedCase{{"CurveWithOnePoint"},
                     "<P><ProfileSpline>" + ControlPoint("0.5", "0.3") + "</ProfileSpline></P>",
                     "1 control points",
                     [](CSplineProperty& cProperty)
                     { EXPECT_TRUE(cProperty.GetProfileSpline()->IsMaxCurve()); }},
        SDamagedCase{{"HugeLevelCount"},
                     "<P><CompoundParentSpline Count=\"2000000000\"><Spline>" + c_strTwoPoints +
                         "</Spline></CompoundParentSpline></P>",
                     "\"Count\" 2000000000",
                     [](CSplineProperty& cProperty)
                     {
                         // The count is cut to the maximum, so no memory is taken for two billion
                         // levels. The one Spline present fills level 0, and the levels without an
                         // element are Max.
                         ASSERT_EQ(CSplineProperty::c_nMaxParentLevels, cProperty.GetNumParentSplines());
                         EXPECT_EQ(0.2f, cProperty.GetParentSpline(0)->GetControlPoints()[1].m_fLength);
                         EXPECT_TRUE(cProperty.GetParentSpline(1)->IsMaxCurve());
                     }},
        SDamagedCase{{"NegativeLevelCount"},
                     "<P><CompoundParentSpline Count=\"-3\"><Spline>" + c_strTwoPoints +
                         "</Spline></CompoundParentSpline></P>",
                     "\"Count\" -3",
                     [](CSplineProperty& cProperty)
                     {
                         // A negative count is treated like 0: the Spline in the document is not
                         // used, and one Max level remains.
                         ASSERT_EQ(1, cProperty.GetNumParentSplines());
                         EXPECT_TRUE(cProperty.GetParentSpline(0)->IsMaxCurve());
                     }},
        SDamagedCase{{"NegativeParentLevel"},
                     "<P><ParentLevel>-5</ParentLevel><ParentSpline>" + c_strTwoPoints +
                         "</ParentSpline></P>",
                     "\"ParentLevel\" -5",
                     [](CSplineProperty& cProperty)
                     {
                         // A negative level falls back to level 0, and the marker length shows
                         // that the curve itself was kept.
                         ASSERT_EQ(1, cProperty.GetNumParentSplines());
                         EXPECT_EQ(0.2f, cProperty.GetParentSpline(0)->GetControlPoints()[1].m_fLength);
                     }},
        SDamagedCase{{"HugeParentLevel"},
                     "<P><ParentLevel>1000000000</ParentLevel><ParentSpline>" + c_strTwoPoints +
                         "</ParentSpline></P>",
                     "\"ParentLevel\" 1000000000",
                     [](CSplineProperty& cProperty)
                     { EXPECT_EQ(CSplineProperty::c_nMaxParentLevels, cProperty.GetNumParentSplines()); }},
        SDamagedCase{{"ValuesNotFinite"},
                     "<P><Value>nan</Value><Variance>1e39</Variance><Cohesion>-inf</Cohesion>"
                     "<ParentCascade>nan</ParentCascade></P>",
                     "\"Value\" is not a finite number",
                     [](CSplineProperty& cProperty)
                     {
                         // The defaults replace what cannot be stored: 1 for the value, 0 for
                         // variance and cohesion. 1e39 is a valid double but exceeds the largest
                         // float, so it counts as not finite.
                         EXPECT_EQ(1.0f, cProperty.m_fValue);
                         EXPECT_EQ(0.0f, cProperty.m_fVariance);
                         EXPECT_EQ(0.0f, cProperty.m_fCohesion);
                         EXPECT_TRUE(dvtest::SysApp().Contains("\"Variance\" is not a finite number"));
                         // A cascade that is not a number must count as no cascade at all, or it
                         // would spread NaN into the rebuilt levels.
                         EXPECT_FALSE(cProperty.m_bFromCascade);
                     }},
        SDamagedCase{{"ElementsEmptyOrMissing"},
                     "<P><Value/><CompoundParentSpline/><ProfileSpline DrawMode=\"\">" + c_strTwoPoints +
                         "</ProfileSpline></P>",
                     "",
                     [](CSplineProperty& cProperty)
                     {
                         // An empty Value element reads as 0, while a Value element that is not
                         // there gives 1, as the test of the older single-curve form shows.
                         EXPECT_EQ(0.0f, cProperty.m_fValue);
                         // These two elements do not occur in the document, so the members have to
                         // end up with their defaults.
                         EXPECT_EQ(1.0f, cProperty.m_fCohesionScale);
                         EXPECT_EQ(-1, cProperty.m_nForceBehaviorID);
                         ASSERT_EQ(1, cProperty.GetNumParentSplines());
                         EXPECT_FALSE(cProperty.GetProfileSpline()->IsDrawingMode());
                     }}),
    dvtest::CaseName());

TEST_F(SplinePropertyTest, AbsurdControlPointCountsAreCut)
{
    // Builds ten points more than allowed at x = i / 4096. The points kept reach up to 4095 /
    // 4096, and the surplus ones start at exactly 1.
    std::string strPoints;
    for (int i = 0; i < CSplineProperty::c_nMaxControlPoints + 10; ++i)
        strPoints += ControlPoint(
            std::to_string(static_cast<double>(i) / CSplineProperty::c_nMaxControlPoints).c_str(), "0.5");
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Curve>" + strPoints + "</Curve>"));
    OrlBezierSpline cCurve;

    CSplineProperty::LoadSpline(&cXml, &cCurve, "Long curve");

    EXPECT_EQ(static_cast<size_t>(CSplineProperty::c_nMaxControlPoints), cCurve.GetControlPoints().size());
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<warning> Curve [Long curve]: more than 4096 control points; 10 were ignored"));
    // The heights are all 0.5, so the shortened curve must still evaluate to 0.5 in the middle.
    EXPECT_FLOAT_EQ(0.5f, cCurve.Evaluate(0.5f));
}

TEST_F(SplinePropertyTest, NullDocumentsAndCurvesAreIgnored)
{
    CSplineProperty* pProperty = Make();
    // The calls need no check of their own: getting past them without a crash is the result, and
    // the value at the end shows that the null load did not change the property.
    pProperty->Save(nullptr);
    pProperty->Load(nullptr);
    OrlMasterXMLInterface cXml;
    cXml.NewData("Curve", "");
    CSplineProperty::SaveSpline(&cXml, nullptr);
    CSplineProperty::LoadSpline(&cXml, nullptr);
    EXPECT_EQ(1.0f, pProperty->m_fValue);
}
