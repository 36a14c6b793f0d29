/*
 * Checks how an object's translation, rotation and scale properties turn into its local matrix,
 * and how a given matrix is split back into those properties. Values go in through setters, single
 * property edits, a whole matrix or a reset button, and come out through the getters and
 * GetTransform, which rebuilds the matrix when an edit has left it dirty. Compose builds the
 * expected matrices separately from the object under test. The fixture supplies an object with all
 * three groups; the plain tests at the end build their own objects, for missing groups, disabled
 * transforms, copies and concurrent reads.
 */
#include "framework/OrlTransform.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include "tests/framework/SceneTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using dvtest::CTestTransform;

namespace
{
constexpr float kTolerance = 1e-5f;

// A transform with all three groups, its notices counted from after construction.
class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cObject.AddTransformProperties(true, true, true);
        m_cObject.m_nTransformed = 0;
    }

    OrlProperty* Slot(OrlTransform::ETransformProperty eSlot) const
    {
        return m_cObject.GetTransformProperty(eSlot);
    }

    // Starts from a matrix that is not the identity, so a GetTransform that wrote nothing could
    // not pass for a neutral transform.
    OrlMatrix4 Local()
    {
        OrlMatrix4 mat(false);
        m_cObject.GetTransform(mat);
        return mat;
    }

    CTestTransform m_cObject;
};

// Each call multiplies on the right, so the last one acts first on a point: scale, then rotation,
// then translation. Changing the call order would change the expected matrices throughout the
// tests.
OrlMatrix4 Compose(const OrlVec3& vecTranslation, const OrlVec4& vecRotation, const OrlVec3& vecScale)
{
    OrlMatrix4 mat(true);
    mat.Translate(vecTranslation.x, vecTranslation.y, vecTranslation.z);
    mat.Rotate(vecRotation);
    mat.Scale(vecScale.x, vecScale.y, vecScale.z);
    return mat;
}
} // namespace

TEST_F(TransformTest, NewObjectIsNeutralAndNamesItsProperties)
{
    EXPECT_VEC3_NEAR(m_cObject.GetTranslation(), OrlVec3(0, 0, 0), 0.0f);
    EXPECT_VEC4_NEAR(m_cObject.GetRotation(), OrlVec4(0, 0, 1, 0), 0.0f);
    EXPECT_VEC3_NEAR(m_cObject.GetScale(), OrlVec3(1, 1, 1), 0.0f);
    EXPECT_MAT4_NEAR(Local(), OrlMatrix4(true), 0.0f);

    // Four translation properties (X, Y, Z and a reset button), five for rotation (three axis
    // parts, angle, reset) and five for scale (X, Y, Z, Uniform, reset) make 14.
    ASSERT_EQ(14u, m_cObject.GetNumProperties());
    for (int i = 0; i < OrlTransform::TRANSFORM_PROPERTY_COUNT; ++i)
    {
        const auto eSlot = static_cast<OrlTransform::ETransformProperty>(i);
        // Looking a property up by its name must lead to the same object as looking it up by its
        // slot, so the name table and the slot order have to stay in step.
        OrlProperty* pProperty = m_cObject.GetProperty(OrlTransform::GetTransformPropertyName(eSlot));
        ASSERT_NE(nullptr, pProperty) << OrlTransform::GetTransformPropertyName(eSlot);
        EXPECT_EQ(pProperty, Slot(eSlot));
        EXPECT_EQ(m_cObject.IsPropertyButton(pProperty), pProperty->GetDataType() == ORL_BOOLEAN);
        EXPECT_EQ("", m_cObject.GetPropertyDescription(pProperty));
    }
    EXPECT_NE(nullptr, m_cObject.GetProperty("Transform:Scale:Reset scaling"));
    EXPECT_EQ(ORL_REAL, m_cObject.GetProperty("Transform:Rotation:Angle")->GetDataType());
}

TEST_F(TransformTest, AddingTheGroupsAgainCreatesNoSecondSet)
{
    m_cObject.AddTransformProperties(true, true, true);
    EXPECT_EQ(14u, m_cObject.GetNumProperties());
}

TEST_F(TransformTest, SetRotationStoresAUnitAxis)
{
    struct SCase
    {
        OrlVec4 vecGiven;
        OrlVec4 vecStored;
    };
    // The axis is divided by its length and the angle is left as it is: (3, 0, 4) has length 5 and
    // becomes (0.6, 0, 0.8), still with -10. A zero axis has no direction, so the X axis takes its
    // place and the 60 is kept.
    const SCase asCases[] = {
        {OrlVec4(0, 0, 0, 60), OrlVec4(1, 0, 0, 60)},
        {OrlVec4(0, 0, 2, 45), OrlVec4(0, 0, 1, 45)},
        {OrlVec4(3, 0, 4, -10), OrlVec4(0.6f, 0, 0.8f, -10)},
    };
    for (const SCase& sCase : asCases)
    {
        // The slots are read directly below because GetRotation may answer with a substitute for
        // unusable values, which would hide what was really stored.
        m_cObject.SetRotation(sCase.vecGiven);
        const OrlVec4 vecStored(
            static_cast<float>(Slot(OrlTransform::TRANSFORM_ROTATION_AXIS_X)->GetAsDouble()),
            static_cast<float>(Slot(OrlTransform::TRANSFORM_ROTATION_AXIS_Y)->GetAsDouble()),
            static_cast<float>(Slot(OrlTransform::TRANSFORM_ROTATION_AXIS_Z)->GetAsDouble()),
            static_cast<float>(Slot(OrlTransform::TRANSFORM_ROTATION_ANGLE)->GetAsDouble()));
        EXPECT_VEC4_NEAR(vecStored, sCase.vecStored, kTolerance);
    }
}

TEST_F(TransformTest, UnusableRotationPropertiesTurnNothing)
{
    struct SCase
    {
        float fAxisX;
        float fAngle;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // The values are stored as they are (a number setter refuses NaN): a stored NaN still comes in with
    // older data.
    const auto Store = [this](OrlTransform::ETransformProperty eSlot, float fValue)
    {
        OrlVariant cValue;
        cValue = fValue;
        Slot(eSlot)->SetAsVariant(cValue);
    };
    // A zero axis (which would shrink the object), a NaN axis and a NaN angle.
    for (const SCase& sCase : {SCase{0.0f, 60.0f}, SCase{fNaN, 60.0f}, SCase{1.0f, fNaN}})
    {
        Store(OrlTransform::TRANSFORM_ROTATION_AXIS_X, sCase.fAxisX);
        Store(OrlTransform::TRANSFORM_ROTATION_AXIS_Y, 0.0f);
        Store(OrlTransform::TRANSFORM_ROTATION_AXIS_Z, 0.0f);
        Store(OrlTransform::TRANSFORM_ROTATION_ANGLE, sCase.fAngle);

        EXPECT_MAT4_NEAR(Local(), OrlMatrix4(true), 0.0f) << sCase.fAxisX << " " << sCase.fAngle;
        // The getter answers with a zero turn about X, not with the raw stored values, so callers
        // get a usable axis even here.
        EXPECT_VEC4_NEAR(m_cObject.GetRotation(), OrlVec4(1, 0, 0, 0), 0.0f);
    }
}

TEST_F(TransformTest, LocalTransformScalesThenRotatesThenTranslates)
{
    m_cObject.SetTranslation(OrlVec3(1, 2, 3));
    m_cObject.SetRotation(OrlVec4(0, 0, 1, 90));
    m_cObject.SetScale(OrlVec3(2, 1, 1));
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and moved to
    // (1, 4, 3). Any other order of the three steps gives a different point.
    EXPECT_VEC3_NEAR(Local() * OrlVec3(1, 0, 0), OrlVec3(1, 4, 3), kTolerance);

    // The uniform value multiplies every axis.
    Slot(OrlTransform::TRANSFORM_SCALE_UNIFORM)->SetAsDouble(3.0);
    // With a uniform value of 3 the scale (2, 1, 1) reads as (6, 3, 3), and the same point now
    // lands at 2 + 6 = 8 in Y.
    EXPECT_VEC3_NEAR(m_cObject.GetScale(), OrlVec3(6, 3, 3), 0.0f);
    EXPECT_VEC3_NEAR(Local() * OrlVec3(1, 0, 0), OrlVec3(1, 8, 3), kTolerance);
    EXPECT_FLOAT_EQ(6.0f, m_cObject.GetMaxScale());
}

TEST_F(TransformTest, PropertyEditsReachTheMatrixLazily)
{
    EXPECT_MAT4_NEAR(Local(), OrlMatrix4(true), 0.0f);
    // The read above may itself have rebuilt the matrix and raised a notice, so counting starts
    // again just before the edit.
    m_cObject.m_nTransformed = 0;
    Slot(OrlTransform::TRANSFORM_TRANSLATION_Y)->SetAsDouble(5.0);
    // The edit only marks the matrix as out of date; the work is left to the next read.
    EXPECT_TRUE(m_cObject.IsDirty());

    const OrlMatrix4 mat = Local();
    // The matrix is stored column by column, so elements 12, 13 and 14 hold the X, Y and Z
    // translation.
    EXPECT_FLOAT_EQ(5.0f, mat[13]);
    EXPECT_FALSE(m_cObject.IsDirty());
    // The rebuild announced itself once; reading again rebuilds nothing.
    EXPECT_EQ(1, m_cObject.m_nTransformed);
    Local();
    EXPECT_EQ(1, m_cObject.m_nTransformed);
}

TEST_F(TransformTest, SettersAnnounceTheChange)
{
    m_cObject.SetTranslation(OrlVec3(1, 0, 0));
    m_cObject.SetRotation(OrlVec4(0, 1, 0, 10));
    m_cObject.SetScale(OrlVec3(2, 2, 2));
    // One notice for each setter call, and none of them counted as coming from a parent.
    EXPECT_EQ(3, m_cObject.m_nTransformed);
    EXPECT_EQ(0, m_cObject.m_nTransformedFromParent);
}

// SetTransform of a matrix built from known parts.
struct SSplitCase : dvtest::NamedCase
{
    OrlVec3 vecTranslation;
    // The axis is in x, y and z, the angle in degrees in w.
    OrlVec4 vecRotation;
    OrlVec3 vecScale;
    // The stored X, Y, Z and Uniform scale values.
    OrlVec4 vecStoredScale;
};

class TransformSplitTest : public TransformTest, public ::testing::WithParamInterface<SSplitCase>
{
};

// The rotation is not compared by itself, since a mirrored matrix may be stored with a different
// turn than the one it was built from. What has to agree is the rebuilt matrix.
TEST_P(TransformSplitTest, StoresThePartsAndRebuildsTheMatrix)
{
    const SSplitCase& sCase = GetParam();
    const OrlMatrix4 matGiven = Compose(sCase.vecTranslation, sCase.vecRotation, sCase.vecScale);
    m_cObject.SetTransform(matGiven);

    const OrlVec4 vecStoredScale(
        static_cast<float>(Slot(OrlTransform::TRANSFORM_SCALE_X)->GetAsDouble()),
        static_cast<float>(Slot(OrlTransform::TRANSFORM_SCALE_Y)->GetAsDouble()),
        static_cast<float>(Slot(OrlTransform::TRANSFORM_SCALE_Z)->GetAsDouble()),
        static_cast<float>(Slot(OrlTransform::TRANSFORM_SCALE_UNIFORM)->GetAsDouble()));
    EXPECT_VEC4_NEAR(vecStoredScale, sCase.vecStoredScale, kTolerance);
    EXPECT_VEC3_NEAR(m_cObject.GetTranslation(), sCase.vecTranslation, 0.0f);
    EXPECT_MAT4_NEAR(Local(), matGiven, 1e-4f);
}

// Uniform takes the smallest axis size and X, Y and Z hold the ratios to it: (2, 3, 4) is stored
// as 2 times (1, 1.5, 2), and (0.5, 1, 2) as 0.5 times (1, 2, 4). A zero size cannot serve as
// divisor, so the flattened cases keep Uniform at 1 and store the sizes themselves. In
// TurnedMirror the minus sign given on Y moves to X, and the stored rotation makes up the
// difference.
INSTANTIATE_TEST_SUITE_P(
    Matrices, TransformSplitTest,
    ::testing::Values(
        SSplitCase{{"ScalesTwoThreeFour"}, {0, 0, 0}, {1, 0, 0, 0}, {2, 3, 4}, {1, 1.5f, 2, 2}},
        SSplitCase{{"ScalesOneOneTwo"}, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 2}, {1, 1, 2, 1}},
        SSplitCase{{"TurnedMovedAndScaled"}, {1, -2, 3}, {0.6f, 0, 0.8f, 70}, {0.5f, 1, 2}, {1, 2, 4, 0.5f}},
        // A reflection is kept in the sign of the X scale instead of becoming a half turn.
        SSplitCase{{"Mirror"}, {0, 0, 0}, {1, 0, 0, 0}, {-1, 1, 1}, {-1, 1, 1, 1}},
        SSplitCase{{"TurnedMirror"}, {4, 5, 6}, {0, 1, 0, 30}, {2, -2, 2}, {-1, 1, 1, 2}},
        // A flattened axis keeps the other axes' sizes instead of flattening everything.
        SSplitCase{{"FlattenedX"}, {0, 0, 0}, {0, 0, 1, 40}, {0, 2, 3}, {0, 2, 3, 1}},
        SSplitCase{{"FlattenedZ"}, {1, 1, 1}, {1, 0, 0, 25}, {2, 2, 0}, {2, 2, 0, 1}}),
    dvtest::CaseName());

TEST_F(TransformTest, SetTransformOfAMatrixWithoutAFrameStoresNoRotation)
{
    // All columns zero, and two parallel columns: neither gives a frame.
    OrlMatrix4 matZero(false);
    // Only the corner element and an X translation of 7 are set, so the translation can still be
    // recovered although the three axis columns are zero.
    matZero[15] = 1.0f;
    matZero[12] = 7.0f;
    OrlMatrix4 matParallel(true);
    // Column 1 becomes (2, 0, 0), which points the same way as column 0, (1, 0, 0).
    matParallel[4] = 2.0f;
    matParallel[5] = 0.0f;
    for (const OrlMatrix4& mat : {matZero, matParallel})
    {
        // A turn from before is put in place first, so that a SetTransform which merely skipped
        // the rotation would be noticed.
        m_cObject.SetRotation(OrlVec4(0, 1, 0, 33));
        m_cObject.SetTransform(mat);
        EXPECT_VEC4_NEAR(m_cObject.GetRotation(), OrlVec4(1, 0, 0, 0), 0.0f);
        EXPECT_VEC3_NEAR(m_cObject.GetTranslation(), OrlVec3(mat[12], 0, 0), 0.0f);
        const OrlMatrix4 matLocal = Local();
        for (int i = 0; i < 16; ++i)
        {
            // Dividing by a zero column length would show up here as NaN or infinity.
            EXPECT_TRUE(std::isfinite(matLocal[i])) << i;
        }
    }
    // The object still holds the result for the parallel matrix, the last in the list. Its scale
    // is the column lengths 1, 2 and 1, so the sizes survive even without a usable rotation.
    EXPECT_VEC3_NEAR(m_cObject.GetScale(), OrlVec3(1, 2, 1), 0.0f);
}

// The reset buttons, pressed as the property bar presses them.
struct SResetCase : dvtest::NamedCase
{
    // The button to press; the label below is the text expected in the undo record.
    OrlTransform::ETransformProperty eButton;
    const char* szLabel;
};

class TransformResetTest : public TransformTest, public ::testing::WithParamInterface<SResetCase>
{
};

TEST_P(TransformResetTest, TakesAnUndoRecordThenRestoresTheNeutralValues)
{
    const SResetCase& sCase = GetParam();
    m_cObject.SetTransform(OrlVec3(1, 2, 3), OrlVec4(1, 1, 0, 30), OrlVec3(2, 3, 4));
    // Moves the uniform value away from 1 too, so resetting only X, Y and Z would leave the scale
    // at 5 instead of 1.
    Slot(OrlTransform::TRANSFORM_SCALE_UNIFORM)->SetAsDouble(5.0);
    const OrlVec3 vecTranslation = m_cObject.GetTranslation();
    const OrlVec4 vecRotation = m_cObject.GetRotation();
    const OrlVec3 vecScale = m_cObject.GetScale();
    // Brings the matrix up to date before the press. The comparison at the end then fails if the
    // button changes values without marking the matrix dirty.
    Local();
    // Drops whatever the preparation recorded, so the single record expected below can come only
    // from the button.
    dvtest::SysApp().Clear();

    EXPECT_TRUE(Slot(sCase.eButton)->PressButton());

    const auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(1u, vUndo.size());
    EXPECT_EQ(&m_cObject, vUndo[0].m_pObject);
    EXPECT_EQ(sCase.szLabel, vUndo[0].m_strLabel);
    EXPECT_FALSE(vUndo[0].m_bCreated);

    // Just one of the three flags is true in each case. The other two groups must keep the values
    // read before the press, without tolerance.
    const bool bTranslation = sCase.eButton == OrlTransform::TRANSFORM_RESET_TRANSLATION;
    const bool bRotation = sCase.eButton == OrlTransform::TRANSFORM_RESET_ROTATION;
    const bool bScale = sCase.eButton == OrlTransform::TRANSFORM_RESET_SCALING;
    EXPECT_VEC3_NEAR(m_cObject.GetTranslation(), bTranslation ? OrlVec3(0, 0, 0) : vecTranslation, 0.0f);
    EXPECT_VEC4_NEAR(m_cObject.GetRotation(), bRotation ? OrlVec4(0, 0, 1, 0) : vecRotation, 0.0f);
    EXPECT_VEC3_NEAR(m_cObject.GetScale(), bScale ? OrlVec3(1, 1, 1) : vecScale, 0.0f);
    EXPECT_MAT4_NEAR(Local(),
                     Compose(m_cObject.GetTranslation(), m_cObject.GetRotation(), m_cObject.GetScale()),
                     kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TransformResetTest,
    ::testing::Values(
        SResetCase{{"Translation"}, OrlTransform::TRANSFORM_RESET_TRANSLATION, "reset translation"},
        SResetCase{{"Rotation"}, OrlTransform::TRANSFORM_RESET_ROTATION, "reset rotation"},
        SResetCase{{"Scaling"}, OrlTransform::TRANSFORM_RESET_SCALING, "reset scaling"}),
    dvtest::CaseName());

TEST(OrlTransform, MissingGroupsAnswerTheNeutralDefaults)
{
    dvtest::SysApp().Clear();
    CTestTransform cObject;
    cObject.AddTransformProperties(true, false, false);
    EXPECT_EQ(4u, cObject.GetNumProperties());
    EXPECT_EQ(nullptr, cObject.GetTransformProperty(OrlTransform::TRANSFORM_RESET_SCALING));

    cObject.SetTranslation(OrlVec3(1, 2, 3));
    // Setters for groups that were not added have no effect: rotation and scale go on answering
    // their defaults. The default here is a zero turn about X, whereas a newly added rotation
    // group starts with the Z axis.
    cObject.SetRotation(OrlVec4(0, 1, 0, 90));
    cObject.SetScale(OrlVec3(5, 5, 5));
    EXPECT_VEC3_NEAR(cObject.GetTranslation(), OrlVec3(1, 2, 3), 0.0f);
    EXPECT_VEC4_NEAR(cObject.GetRotation(), OrlVec4(1, 0, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(cObject.GetScale(), OrlVec3(1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(1.0f, cObject.GetMaxScale());

    OrlMatrix4 mat(false);
    cObject.GetTransform(mat);
    OrlMatrix4 matExpected(true);
    matExpected.Translate(1, 2, 3);
    EXPECT_MAT4_NEAR(mat, matExpected, 0.0f);

    // No scale group: pressing a foreign property is not a reset.
    CTestTransform cOther;
    // Provides a real reset button that belongs to another object. The first object has no such
    // slot and must neither claim the button nor take an undo record for it.
    cOther.AddTransformProperties(false, false, true);
    cObject.ButtonPressed(cOther.GetTransformProperty(OrlTransform::TRANSFORM_RESET_SCALING));
    EXPECT_FALSE(
        cObject.IsPropertyButton(cOther.GetTransformProperty(OrlTransform::TRANSFORM_RESET_SCALING)));
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
}

TEST(OrlTransform, ObjectWithoutPropertiesIsTheIdentity)
{
    CTestTransform cObject;
    EXPECT_EQ(0u, cObject.GetNumProperties());
    cObject.SetTranslation(OrlVec3(1, 2, 3));
    EXPECT_VEC3_NEAR(cObject.GetTranslation(), OrlVec3(0, 0, 0), 0.0f);
    OrlMatrix4 mat(false);
    cObject.GetTransform(mat);
    // Without properties the output is still written, as the identity; compare the object with
    // transforms switched off, which leaves it untouched.
    EXPECT_MAT4_NEAR(mat, OrlMatrix4(true), 0.0f);
    // The object's own button slots are null here, so comparing pointers alone would wrongly match
    // the null argument.
    EXPECT_FALSE(cObject.IsPropertyButton(nullptr));
}

TEST(OrlTransform, ObjectWithoutTransformsLeavesTheOutputAlone)
{
    CTestTransform cObject;
    cObject.m_bUsesTransforms = false;
    cObject.AddTransformProperties(true, true, true);

    OrlMatrix4 matGiven = Compose(OrlVec3(1, 2, 3), OrlVec4(0, 0, 1, 30), OrlVec3(2, 2, 2));
    cObject.SetTransform(matGiven);
    EXPECT_VEC3_NEAR(cObject.GetTranslation(), OrlVec3(0, 0, 0), 0.0f);

    OrlMatrix4 matOut(false);
    // A mark that no transform would put there, so the exact comparison below shows any write,
    // including one of an identity matrix.
    matOut[7] = 42.0f;
    const OrlMatrix4 matBefore = matOut;
    cObject.GetTransform(matOut);
    EXPECT_EQ(matBefore, matOut);
}

TEST(OrlTransform, CopiesCarryTheGroupsAndValuesButNotTheButtons)
{
    CTestTransform cSource;
    cSource.AddTransformProperties(true, true, false);
    cSource.SetTranslation(OrlVec3(1, 2, 3));
    cSource.SetRotation(OrlVec4(0, 1, 0, 45));

    CTestTransform cCopy(cSource);
    EXPECT_EQ(cSource.GetNumProperties(), cCopy.GetNumProperties());
    // The copy has property objects of its own, so a later edit on one side does not go through a
    // shared slot to the other.
    EXPECT_NE(cSource.GetTransformProperty(OrlTransform::TRANSFORM_TRANSLATION_X),
              cCopy.GetTransformProperty(OrlTransform::TRANSFORM_TRANSLATION_X));
    EXPECT_EQ(nullptr, cCopy.GetTransformProperty(OrlTransform::TRANSFORM_SCALE_X));
    EXPECT_VEC3_NEAR(cCopy.GetTranslation(), OrlVec3(1, 2, 3), 0.0f);
    EXPECT_VEC4_NEAR(cCopy.GetRotation(), OrlVec4(0, 1, 0, 45), 0.0f);
    OrlMatrix4 matSource;
    OrlMatrix4 matCopy;
    cSource.GetTransform(matSource);
    cCopy.GetTransform(matCopy);
    EXPECT_MAT4_NEAR(matCopy, matSource, 0.0f);

    // Assignment copies the values present on both sides; the target's extra group keeps its values.
    CTestTransform cTarget;
    // Shares only the translation group with the source: rotation exists just in the source, scale
    // just in the target.
    cTarget.AddTransformProperties(true, false, true);
    cTarget.SetScale(OrlVec3(2, 2, 2));
    cTarget = cSource;
    EXPECT_VEC3_NEAR(cTarget.GetTranslation(), OrlVec3(1, 2, 3), 0.0f);
    EXPECT_VEC3_NEAR(cTarget.GetScale(), OrlVec3(2, 2, 2), 0.0f);
}

TEST(OrlTransform, ConcurrentReadersAllSeeTheRebuiltMatrix)
{
    CTestTransform cObject;
    cObject.AddTransformProperties(true, true, true);
    // No GetTransform call follows before the threads start, so any rebuild that is due happens
    // while they compete for the matrix.
    cObject.SetTransform(OrlVec3(1, 2, 3), OrlVec4(0, 0, 1, 90), OrlVec3(2, 2, 2));
    const OrlMatrix4 matExpected = Compose(OrlVec3(1, 2, 3), OrlVec4(0, 0, 1, 90), OrlVec3(2, 2, 2));

    constexpr int kThreads = 8;
    // Sized in advance, so each thread writes only its own element and the vector never
    // reallocates under them.
    std::vector<OrlMatrix4> vResults(kThreads, OrlMatrix4(false));
    std::vector<std::thread> vThreads;
    for (int i = 0; i < kThreads; ++i)
    {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        vThreads.emplace_back([&cObject, &vResults, i] { cObject.GetTransform(vResults[i]); });
    }
    for (std::thread& cThread : vThreads)
    {
        // The results may be read only after all the threads have been joined; joining also keeps
        // the captured references valid for as long as they are used.
        cThread.join();
    }
    for (const OrlMatrix4& mat : vResults)
    {
        EXPECT_MAT4_NEAR(mat, matExpected, kTolerance);
    }
}
