/*
 * Checks that dvkind::FrameAxisZ gives exactly the vector that multiplying the frame by the unit Z
 * vector gives. Each case is a table of rows that FrameOfRows turns into a matrix; both results
 * are computed from it and compared component by component as bit patterns through Bits. Reading
 * column 2 alone would not be enough, because the terms multiplied by zero still decide the sign
 * of a zero and turn infinities into NaN.
 */
#include "generators/kind/FrameTurn.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Comparing the bits tells -0 from +0 and lets a NaN equal itself, neither of which a float
// comparison does. memcpy reads them without breaking the aliasing rules.
std::uint32_t Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

constexpr float c_fInf = std::numeric_limits<float>::infinity();
const float c_fNaN = std::numeric_limits<float>::quiet_NaN();

// A frame whose row r holds the given column 0, column 1 and column 2 values.
OrlMatrix3 FrameOfRows(const float (&afRows)[3][3])
{
    // All nine entries are written below, so nothing depends on what the constructor leaves in the
    // matrix.
    OrlMatrix3 mat(false);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            mat(r, c) = afRows[r][c];
        }
    }
    return mat;
}

// The frame's Z axis as the walks read it gives the bits of the full product with the unit Z vector, in
// particular where the signs of zeros and the values that are not finite decide them.
TEST(FrameAxisZ, GivesTheBitsOfTheProductWithTheUnitZVector)
{
    struct SCase
    {
        std::string m_sName;
        float m_afRows[3][3];
    };
    // Two cases traced: in the first row under positive terms, 0.5 * 0 + 0.5 * 0 + -0 * 1 gives
    // +0, although column 2 holds -0. With infinity in column 0, infinity * 0 is NaN, so x becomes
    // NaN although column 2 holds 0.3.
    const std::vector<SCase> vCases = {
        {"ordinary frame", {{0.6f, -0.8f, 0.01f}, {0.8f, 0.6f, -0.02f}, {-0.01f, 0.02f, 0.9995f}}},
        {"identity (zeros in column 2)", {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},
        {"negative zero under positive terms",
         {{0.5f, 0.5f, -0.0f}, {1.0f, 2.0f, -0.0f}, {3.0f, 4.0f, 1.0f}}},
        {"negative zero under negative terms",
         {{-0.5f, -0.5f, -0.0f}, {-1.0f, -2.0f, -0.0f}, {-3.0f, -4.0f, -1.0f}}},
        {"negative zero under mixed terms",
         {{-0.5f, 0.5f, -0.0f}, {1.0f, -2.0f, -0.0f}, {-3.0f, 4.0f, 2.0f}}},
        {"positive zero under negative terms",
         {{-0.5f, -0.5f, 0.0f}, {-1.0f, -2.0f, 0.0f}, {-3.0f, -4.0f, 0.5f}}},
        {"negative zero terms", {{-0.0f, -0.0f, 0.25f}, {-0.0f, 0.0f, -0.0f}, {0.0f, -0.0f, 0.75f}}},
        {"infinity in column 0", {{c_fInf, 0.5f, 0.3f}, {0.1f, 0.2f, 0.4f}, {0.5f, 0.6f, 0.7f}}},
        {"infinity in column 1", {{0.1f, 0.5f, 0.3f}, {0.1f, -c_fInf, 0.4f}, {0.5f, 0.6f, 0.7f}}},
        {"not a number in column 0", {{0.1f, 0.5f, 0.3f}, {0.1f, 0.2f, 0.4f}, {c_fNaN, 0.6f, 0.7f}}},
        {"infinity in column 2", {{0.1f, 0.5f, c_fInf}, {0.1f, 0.2f, -c_fInf}, {0.5f, 0.6f, 0.7f}}},
        {"not a number in column 2", {{0.1f, 0.5f, c_fNaN}, {0.1f, 0.2f, 0.4f}, {0.5f, 0.6f, 0.7f}}},
        {"denormals", {{1e-40f, -1e-40f, 1e-40f}, {-1e-41f, 1e-42f, -1e-39f}, {0.5f, 0.6f, 1e-45f}}},
        {"largest values", {{3e38f, -3e38f, 3e38f}, {-3e38f, 3e38f, -3e38f}, {1.0f, 1.0f, -3e38f}}},
    };
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_sName);
        const OrlMatrix3 mat = FrameOfRows(sCase.m_afRows);
        const OrlVec3 vecExpected = mat * OrlVec3::kUnitZ;
        const OrlVec3 vecAxis = dvkind::FrameAxisZ(mat);
        EXPECT_EQ(Bits(vecAxis.x), Bits(vecExpected.x));
        EXPECT_EQ(Bits(vecAxis.y), Bits(vecExpected.y));
        EXPECT_EQ(Bits(vecAxis.z), Bits(vecExpected.z));
    }
}
} // namespace
