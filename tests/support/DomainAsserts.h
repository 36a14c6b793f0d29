#pragma once
// Domain asserts for the math types, for every test program:
//   EXPECT_VEC2_NEAR(actual, expected, tolerance), EXPECT_VEC3_NEAR, EXPECT_VEC4_NEAR,
//   EXPECT_MAT3_NEAR, EXPECT_MAT4_NEAR, and their ASSERT_ forms.
// Each compares component by component (equal values, infinities included, always pass; NaN never
// does) and on failure prints both values in full, the largest difference and where it lies.
// Also the small helpers of table-driven tests: dvtest::NamedCase and dvtest::CaseName.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

namespace dvtest
{
namespace detail
{
inline std::array<float, 2> Components(const OrlVec2& v)
{
    return {v.x, v.y};
}
inline std::array<float, 3> Components(const OrlVec3& v)
{
    return {v.x, v.y, v.z};
}
inline std::array<float, 4> Components(const OrlVec4& v)
{
    return {v.x, v.y, v.z, v.w};
}
inline std::array<float, 9> Components(const OrlMatrix3& mat)
{
    std::array<float, 9> af;
    std::copy(mat.Data(), mat.Data() + 9, af.begin());
    return af;
}
inline std::array<float, 16> Components(const OrlMatrix4& mat)
{
    std::array<float, 16> af;
    std::copy(mat.Data(), mat.Data() + 16, af.begin());
    return af;
}

// "x", "y", "z", "w" for vectors; row, column and stored index for matrices.
inline std::string ComponentName(size_t nIndex, size_t nCount)
{
    if (nCount <= 4)
    {
        static const char* const kNames[] = {"x", "y", "z", "w"};
        return kNames[nIndex];
    }
    const size_t nSize = nCount == 9 ? 3 : 4;
    std::ostringstream os;
    os << "row " << nIndex % nSize << ", column " << nIndex / nSize << " (index " << nIndex << ")";
    return os.str();
}
} // namespace detail

// Predicate formatter behind the macros below, for OrlVec2, OrlVec3, OrlVec4, OrlMatrix3 and OrlMatrix4.
template <typename T>
::testing::AssertionResult Near(const char* szActual, const char* szExpected, const char* szTolerance,
                                const T& actual, const T& expected, float fTolerance)
{
    const auto afActual = detail::Components(actual);
    const auto afExpected = detail::Components(expected);
    size_t nWorst = afActual.size();
    float fWorst = 0.0f;
    for (size_t i = 0; i < afActual.size(); ++i)
    {
        const float fDifference =
            afActual[i] == afExpected[i] ? 0.0f : std::fabs(afActual[i] - afExpected[i]);
        if (!(fDifference <= fTolerance) && (nWorst == afActual.size() || !(fDifference <= fWorst)))
        {
            nWorst = i;
            fWorst = fDifference;
        }
    }
    if (nWorst == afActual.size())
    {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream osActual, osExpected;
    osActual << actual;
    osExpected << expected;
    return ::testing::AssertionFailure()
           << szActual << " and " << szExpected << " differ by " << fWorst << " at "
           << detail::ComponentName(nWorst, afActual.size()) << ", more than " << szTolerance << " = "
           << fTolerance << "\n  " << szActual << " = " << osActual.str() << "\n  " << szExpected << " = "
           << osExpected.str();
}

// Base of the records of table-driven tests: INSTANTIATE_TEST_SUITE_P(..., dvtest::CaseName()) names
// each case after szName, and failure messages print it.
struct NamedCase
{
    const char* szName;
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& namedCase)
{
    return os << namedCase.szName;
}

struct CaseName
{
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return info.param.szName;
    }
};
} // namespace dvtest

#define DV_NEAR_(check, type, actual, expected, tolerance)                                                   \
    check##_PRED_FORMAT3(::dvtest::Near<type>, actual, expected, tolerance)
#define EXPECT_VEC2_NEAR(actual, expected, tolerance) DV_NEAR_(EXPECT, OrlVec2, actual, expected, tolerance)
#define ASSERT_VEC2_NEAR(actual, expected, tolerance) DV_NEAR_(ASSERT, OrlVec2, actual, expected, tolerance)
#define EXPECT_VEC3_NEAR(actual, expected, tolerance) DV_NEAR_(EXPECT, OrlVec3, actual, expected, tolerance)
#define ASSERT_VEC3_NEAR(actual, expected, tolerance) DV_NEAR_(ASSERT, OrlVec3, actual, expected, tolerance)
#define EXPECT_VEC4_NEAR(actual, expected, tolerance) DV_NEAR_(EXPECT, OrlVec4, actual, expected, tolerance)
#define ASSERT_VEC4_NEAR(actual, expected, tolerance) DV_NEAR_(ASSERT, OrlVec4, actual, expected, tolerance)
#define EXPECT_MAT3_NEAR(actual, expected, tolerance)                                                        \
    DV_NEAR_(EXPECT, OrlMatrix3, actual, expected, tolerance)
#define ASSERT_MAT3_NEAR(actual, expected, tolerance)                                                        \
    DV_NEAR_(ASSERT, OrlMatrix3, actual, expected, tolerance)
#define EXPECT_MAT4_NEAR(actual, expected, tolerance)                                                        \
    DV_NEAR_(EXPECT, OrlMatrix4, actual, expected, tolerance)
#define ASSERT_MAT4_NEAR(actual, expected, tolerance)                                                        \
    DV_NEAR_(ASSERT, OrlMatrix4, actual, expected, tolerance)
