#include "framework/OrlMatrix.h"

#include "framework/OrlOrthoNormalize.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include <xmmintrin.h>

namespace
{
// OrthoNormalizeColumns on four 3x3 column-major blocks of stride 3, one per lane.
void OrthoNormalizeFour(float* const apm[4])
{
    __m128 v[9];
    LoadBlocks4(apm, v);
    OrthoNormalizeColumns4(v);
    StoreBlocks4(v, apm);
}

// Unit quaternion of the rotation held in the 3x3 block of a column-major matrix with the given
// column stride.
OrlVec4 QuaternionOfBlock(const float* afData, int nStride)
{
    auto m = [afData, nStride](int r, int c) { return afData[nStride * c + r]; };
    float x, y, z, w;
    const float fTrace = 1.0f + m(0, 0) + m(1, 1) + m(2, 2);
    if (fTrace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(fTrace);
        w = 0.25f / s;
        x = (m(2, 1) - m(1, 2)) * s;
        y = (m(0, 2) - m(2, 0)) * s;
        z = (m(1, 0) - m(0, 1)) * s;
    }
    else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2));
        x = 0.25f * s;
        y = (m(0, 1) + m(1, 0)) / s;
        z = (m(0, 2) + m(2, 0)) / s;
        w = (m(2, 1) - m(1, 2)) / s;
    }
    else if (m(1, 1) > m(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2));
        y = 0.25f * s;
        x = (m(0, 1) + m(1, 0)) / s;
        z = (m(1, 2) + m(2, 1)) / s;
        w = (m(0, 2) - m(2, 0)) / s;
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1));
        z = 0.25f * s;
        x = (m(0, 2) + m(2, 0)) / s;
        y = (m(1, 2) + m(2, 1)) / s;
        w = (m(1, 0) - m(0, 1)) / s;
    }
    OrlVec4 q(x, y, z, w);
    const float fLength = q.Length();
    if (fLength != 0.0f)
    {
        q /= fLength;
    }
    return q;
}

OrlVec4 AxisAngleOfQuaternion(const OrlVec4& q)
{
    // Rounding in the normalisation can leave |w| a hair above 1, outside acos's domain.
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    float fAngle = 2.0f * std::acos(w) * kOrlRadiansToDegrees;
    if (fAngle > 180.0f)
    {
        fAngle = 360.0f - fAngle;
    }
    const float fSin = std::sqrt(1.0f - w * w);
    if (std::fabs(fSin) < 1e-6f)
    {
        return OrlVec4(q.x, q.y, q.z, fAngle);
    }
    return OrlVec4(q.x / fSin, q.y / fSin, q.z / fSin, fAngle);
}

// A unit vector perpendicular to v (v non-zero): v crossed with the unit axis along which v has its
// smallest component.
OrlVec3 PerpendicularTo(const OrlVec3& v)
{
    const float fX = std::fabs(v.x);
    const float fY = std::fabs(v.y);
    const float fZ = std::fabs(v.z);
    const OrlVec3& vecAxis =
        (fX <= fY && fX <= fZ) ? OrlVec3::kUnitX : (fY <= fZ ? OrlVec3::kUnitY : OrlVec3::kUnitZ);
    OrlVec3 vecResult = v.Cross(vecAxis);
    vecResult.Normalize();
    return vecResult;
}

// Unit axis of the rotation that turns vecFrom toward vecTo, both of non-zero length; (0, 0, 0) when
// they point the same way and there is nothing to turn. Opposite directions have no cross product, and
// any axis perpendicular to them serves for the half turn: a rotation about the zero axis would scale
// the frame by cos(180) = -1 and mirror it.
OrlVec3 TurnAxis(const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    OrlVec3 vecAxis = vecFrom.Cross(vecTo);
    vecAxis.Normalize();
    if (vecAxis.LengthSquared() > 0.5f)
    {
        return vecAxis;
    }
    // The product is zero, or too small to normalise in single precision: retry with unit directions.
    const OrlVec3 vecUnitFrom = vecFrom / vecFrom.Length();
    const OrlVec3 vecUnitTo = vecTo / vecTo.Length();
    vecAxis = vecUnitFrom.Cross(vecUnitTo);
    vecAxis.Normalize();
    if (vecAxis.LengthSquared() > 0.5f)
    {
        return vecAxis;
    }
    return vecUnitFrom.Dot(vecUnitTo) < 0.0f ? PerpendicularTo(vecUnitFrom) : OrlVec3::kZero;
}

// Copies the stored elements into a 1-based array whose row i holds stored elements n(i-1)..n(i-1)+n-1,
// that is column i-1: the transpose, whose inverse is the transpose of the inverse.
void CopyTransposed(const float* afData, int n, float (*a)[5])
{
    for (int i = 1; i <= n; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            a[i][j] = afData[n * (i - 1) + (j - 1)];
        }
    }
}

// Singularity test. A matrix counts as singular when the reciprocal condition number of its
// equilibrated form, 1 / (|B|1 * |B^-1|1), is at most n * FLT_EPSILON: its columns are then dependent
// to within single-precision rounding, and an inverse computed from it is noise. B = Dr * M * Dc is M
// with its rows and columns scaled by powers of two until the largest magnitude in each is near 1, so
// the test does not depend on units: tiny or huge scale factors and large translations leave a well
// defined matrix invertible, while a zero, repeated or proportional column (or row), or one that is a
// combination of the others, is caught. afInverse is M^-1 as computed from M; B^-1 = Dc^-1 M^-1 Dr^-1.
bool IsNearlySingular(const float* afMatrix, const float* afInverse, int n)
{
    auto m = [afMatrix, n](int r, int c) { return static_cast<double>(afMatrix[n * c + r]); };
    double adRow[4] = {1.0, 1.0, 1.0, 1.0};
    double adColumn[4] = {1.0, 1.0, 1.0, 1.0};
    for (int nPass = 0; nPass < 8; ++nPass)
    {
        double adRowStep[4];
        double adColumnStep[4];
        for (int i = 0; i < n; ++i)
        {
            double dRowLargest = 0.0;
            double dColumnLargest = 0.0;
            for (int j = 0; j < n; ++j)
            {
                dRowLargest = std::max(dRowLargest, std::fabs(m(i, j) * adRow[i] * adColumn[j]));
                dColumnLargest = std::max(dColumnLargest, std::fabs(m(j, i) * adRow[j] * adColumn[i]));
            }
            if (dRowLargest == 0.0 || dColumnLargest == 0.0)
            {
                return true;
            }
            // Halfway toward 1 on a logarithmic scale, by an exact power of two.
            int nExponent;
            std::frexp(dRowLargest, &nExponent);
            adRowStep[i] = std::ldexp(1.0, -nExponent / 2);
            std::frexp(dColumnLargest, &nExponent);
            adColumnStep[i] = std::ldexp(1.0, -nExponent / 2);
        }
        for (int i = 0; i < n; ++i)
        {
            adRow[i] *= adRowStep[i];
            adColumn[i] *= adColumnStep[i];
        }
    }

    double dNorm = 0.0;
    double dInverseNorm = 0.0;
    for (int c = 0; c < n; ++c)
    {
        double dSum = 0.0;
        double dInverseSum = 0.0;
        for (int r = 0; r < n; ++r)
        {
            dSum += std::fabs(m(r, c) * adRow[r] * adColumn[c]);
            dInverseSum += std::fabs(static_cast<double>(afInverse[n * c + r]) / (adColumn[r] * adRow[c]));
        }
        dNorm = std::max(dNorm, dSum);
        dInverseNorm = std::max(dInverseNorm, dInverseSum);
    }
    const double dCondition = dNorm * dInverseNorm;
    return !(dCondition * n * FLT_EPSILON < 1.0);
}

// Inverts the n x n column-major matrix in place; false, with the matrix unchanged, when it has values
// that are not finite or is singular to single precision.
bool InvertColumnMajor(float* afData, int n)
{
    const int nCount = n * n;
    for (int i = 0; i < nCount; ++i)
    {
        if (!std::isfinite(afData[i]))
        {
            return false;
        }
    }

    float a[5][5];
    CopyTransposed(afData, n, a);
    int anIndex[5];
    float fParity;
    if (ludcmp(a, n, anIndex, &fParity) != 0)
    {
        return false;
    }
    float afInverse[16];
    for (int j = 1; j <= n; ++j)
    {
        float b[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        b[j] = 1.0f;
        lubksb(a, n, anIndex, b);
        for (int i = 1; i <= n; ++i)
        {
            if (!std::isfinite(b[i]))
            {
                return false;
            }
            afInverse[n * (i - 1) + (j - 1)] = b[i];
        }
    }
    if (IsNearlySingular(afData, afInverse, n))
    {
        return false;
    }
    std::copy(afInverse, afInverse + nCount, afData);
    return true;
}
} // namespace

int ludcmp(float (*a)[5], int n, int* anIndex, float* pfParity)
{
    constexpr float kTiny = 1.0e-20f;
    float afScale[5];
    *pfParity = 1.0f;
    for (int i = 1; i <= n; ++i)
    {
        float fBig = 0.0f;
        for (int j = 1; j <= n; ++j)
        {
            const float fAbs = std::fabs(a[i][j]);
            if (fAbs > fBig)
            {
                fBig = fAbs;
            }
        }
        if (fBig == 0.0f)
        {
            return 1;
        }
        afScale[i] = 1.0f / fBig;
    }
    for (int j = 1; j <= n; ++j)
    {
        for (int i = 1; i < j; ++i)
        {
            float fSum = a[i][j];
            for (int k = 1; k < i; ++k)
            {
                fSum -= a[i][k] * a[k][j];
            }
            a[i][j] = fSum;
        }
        float fBig = 0.0f;
        int nPivot = j;
        for (int i = j; i <= n; ++i)
        {
            float fSum = a[i][j];
            for (int k = 1; k < j; ++k)
            {
                fSum -= a[i][k] * a[k][j];
            }
            a[i][j] = fSum;
            const float fMerit = afScale[i] * std::fabs(fSum);
            if (fMerit >= fBig)
            {
                fBig = fMerit;
                nPivot = i;
            }
        }
        if (j != nPivot)
        {
            for (int k = 1; k <= n; ++k)
            {
                std::swap(a[nPivot][k], a[j][k]);
            }
            *pfParity = -*pfParity;
            afScale[nPivot] = afScale[j];
        }
        anIndex[j] = nPivot;
        if (a[j][j] == 0.0f)
        {
            a[j][j] = kTiny;
        }
        if (j != n)
        {
            const float fReciprocal = 1.0f / a[j][j];
            for (int i = j + 1; i <= n; ++i)
            {
                a[i][j] *= fReciprocal;
            }
        }
    }
    return 0;
}

void lubksb(float (*a)[5], int n, int* anIndex, float* b)
{
    int nFirst = 0;
    for (int i = 1; i <= n; ++i)
    {
        const int nRow = anIndex[i];
        float fSum = b[nRow];
        b[nRow] = b[i];
        if (nFirst != 0)
        {
            for (int j = nFirst; j <= i - 1; ++j)
            {
                fSum -= a[i][j] * b[j];
            }
        }
        else if (fSum != 0.0f)
        {
            nFirst = i;
        }
        b[i] = fSum;
    }
    for (int i = n; i >= 1; --i)
    {
        float fSum = b[i];
        for (int j = i + 1; j <= n; ++j)
        {
            fSum -= a[i][j] * b[j];
        }
        b[i] = fSum / a[i][i];
    }
}

void OrlMatrix3::OrthoNormalize()
{
    OrthoNormalizeColumns(m_afData, 3);
}

void OrlMatrix3::OrthoNormalizeAll(OrlMatrix3* const* apMatrices, std::size_t uiCount)
{
    std::size_t i = 0;
    for (; i + 4 <= uiCount; i += 4)
    {
        float* const apm[4] = {apMatrices[i]->m_afData, apMatrices[i + 1]->m_afData,
                               apMatrices[i + 2]->m_afData, apMatrices[i + 3]->m_afData};
        OrthoNormalizeFour(apm);
    }
    for (; i < uiCount; ++i)
    {
        apMatrices[i]->OrthoNormalize();
    }
}

void OrlMatrix3::RotateToward(const OrlMatrix3& matTarget, float fFraction, bool bAxes)
{
    const OrlVec3 vecZ = *this * OrlVec3::kUnitZ;
    const OrlVec3 vecTargetZ = matTarget * OrlVec3::kUnitZ;
    if (bAxes)
    {
        const OrlVec3 vecX = *this * OrlVec3::kUnitX;
        OrlVec3 vecNewZ = vecZ + (vecTargetZ - vecZ) * fFraction;
        OrlVec3 vecNewX = vecX + (matTarget * OrlVec3::kUnitX - vecX) * fFraction;
        vecNewZ.Normalize();
        vecNewX.Normalize();
        OrlVec3 vecNewY = vecNewZ.Cross(vecNewX);
        vecNewY.Normalize();
        vecNewX = vecNewY.Cross(vecNewZ);
        vecNewX.Normalize();
        SetColumn(0, vecNewX);
        SetColumn(1, vecNewY);
        SetColumn(2, vecNewZ);
        return;
    }

    const float fLengths = vecZ.Length() * vecTargetZ.Length();
    if (fLengths == 0.0f)
    {
        return;
    }
    const float fAngle = vecZ.AngleTo(vecTargetZ);
    if (fAngle == 0.0f)
    {
        return;
    }
    const OrlVec3 vecAxis = TurnAxis(vecZ, vecTargetZ);
    if (vecAxis != OrlVec3::kZero)
    {
        MultiplyLeft(Rotation(vecAxis, fFraction * fAngle));
    }
}

OrlVec4 OrlMatrix3::ConvertToAxisAngle() const
{
    return AxisAngleOfQuaternion(QuaternionOfBlock(m_afData, 3));
}

bool OrlMatrix3::Invert()
{
    return InvertColumnMajor(m_afData, 3);
}

void OrlMatrix4::LookAt(const OrlVec3& vecViewpoint, const OrlVec3& vecTarget, const OrlVec3& vecUp)
{
    OrlVec3 vecForward = vecTarget - vecViewpoint;
    vecForward.Normalize();
    OrlVec3 vecUpUnit = vecUp;
    vecUpUnit.Normalize();
    const OrlVec3 vecSide = vecForward.Cross(vecUpUnit);
    const OrlVec3 vecTrueUp = vecSide.Cross(vecForward);

    OrlMatrix4 matView;
    for (int c = 0; c < 3; ++c)
    {
        matView(0, c) = vecSide[c];
        matView(1, c) = vecTrueUp[c];
        matView(2, c) = -vecForward[c];
    }
    Transform(matView);
    Translate(-vecViewpoint.x, -vecViewpoint.y, -vecViewpoint.z);
}

void OrlMatrix4::Ortho(float fLeft, float fRight, float fBottom, float fTop, float fNear, float fFar)
{
    OrlMatrix4 matOrtho;
    matOrtho[0] = 2.0f / (fRight - fLeft);
    matOrtho[5] = 2.0f / (fTop - fBottom);
    matOrtho[10] = -2.0f / (fFar - fNear);
    matOrtho[12] = -(fRight + fLeft) / (fRight - fLeft);
    matOrtho[13] = -(fTop + fBottom) / (fTop - fBottom);
    matOrtho[14] = -(fFar + fNear) / (fFar - fNear);
    matOrtho[15] = 1.0f;
    Transform(matOrtho);
}

void OrlMatrix4::Perspective(float fFieldOfView, float fAspect, float fNear, float fFar)
{
    const float fTan = std::tan(fFieldOfView * kOrlDegreesToRadians * 0.5f);
    OrlMatrix4 matPerspective;
    matPerspective[0] = 1.0f / fTan / fAspect;
    matPerspective[5] = 1.0f / fTan;
    matPerspective[10] = (fFar + fNear) / (fNear - fFar);
    matPerspective[11] = -1.0f;
    matPerspective[14] = 2.0f * fFar * fNear / (fNear - fFar);
    matPerspective[15] = 0.0f;
    Transform(matPerspective);
}

OrlVec4 OrlMatrix4::ConvertToQuaternion() const
{
    return QuaternionOfBlock(m_afData, 4);
}

OrlVec4 OrlMatrix4::ConvertToAxisAngle() const
{
    return AxisAngleOfQuaternion(ConvertToQuaternion());
}

void OrlMatrix4::OrthoNormalize()
{
    OrthoNormalizeColumns(m_afData, 4);
}

float OrlMatrix4::Determinant() const
{
    // Expansion along the first column with 2x2 minors of the last two columns.
    const OrlMatrix4& m = *this;
    auto minor2 = [&m](int r0, int r1) { return m(r0, 2) * m(r1, 3) - m(r0, 3) * m(r1, 2); };
    auto minor3 = [&m, &minor2](int r0, int r1, int r2)
    { return m(r0, 1) * minor2(r1, r2) - m(r1, 1) * minor2(r0, r2) + m(r2, 1) * minor2(r0, r1); };
    return m(0, 0) * minor3(1, 2, 3) - m(1, 0) * minor3(0, 2, 3) + m(2, 0) * minor3(0, 1, 3) -
           m(3, 0) * minor3(0, 1, 2);
}

bool OrlMatrix4::Invert()
{
    return InvertColumnMajor(m_afData, 4);
}

void OrientMatrixToVectorAlreadyMultiplied(const OrlVec3& vecTarget, const OrlVec3& vecCurrent, OrlMatrix3& m)
{
    const float fAngle = vecCurrent.AngleTo(vecTarget);
    if (!(fAngle > 0.001f))
    {
        return;
    }
    const OrlVec3 vecAxis = TurnAxis(vecCurrent, vecTarget);
    if (vecAxis != OrlVec3::kZero)
    {
        m.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fAngle));
    }
}

void OrientMatrixToVector(const OrlVec3& vecTarget, const OrlVec3& vecReference, OrlMatrix3& m)
{
    OrientMatrixToVectorAlreadyMultiplied(vecTarget, m * vecReference, m);
}

void OrientMatrixToVectorAroundAxis(const OrlVec3& vecTarget, const OrlVec3& vecCurrent,
                                    const OrlVec3& vecAxis, OrlMatrix3& m)
{
    // The target's direction in the plane perpendicular to the axis; zero when it is parallel to it.
    OrlVec3 vecSide = vecAxis.Cross(vecTarget);
    vecSide.Normalize();
    OrlVec3 vecWanted = vecSide.Cross(vecAxis);
    vecWanted.Normalize();

    const float fAngle = vecCurrent.AngleTo(vecWanted);
    if (!(fAngle > 0.001f))
    {
        return;
    }
    const OrlMatrix3 matPositive = OrlMatrix3::Rotation(vecAxis, fAngle);
    const OrlMatrix3 matNegative = OrlMatrix3::Rotation(vecAxis, -fAngle);
    const float fPositiveMiss = (matPositive * vecCurrent).AngleTo(vecWanted);
    const float fNegativeMiss = (matNegative * vecCurrent).AngleTo(vecWanted);
    m.MultiplyLeft(fNegativeMiss > fPositiveMiss ? matPositive : matNegative);
}

namespace
{
std::ostream& PrintRows(std::ostream& os, const float* afData, int n)
{
    const std::streamsize nOldPrecision = os.precision(9);
    os << '[';
    for (int r = 0; r < n; ++r)
    {
        os << (r ? "; " : "");
        for (int c = 0; c < n; ++c)
        {
            os << (c ? " " : "") << afData[n * c + r];
        }
    }
    os << ']';
    os.precision(nOldPrecision);
    return os;
}
} // namespace

std::ostream& operator<<(std::ostream& os, const OrlMatrix3& mat)
{
    return PrintRows(os, mat.Data(), 3);
}

std::ostream& operator<<(std::ostream& os, const OrlMatrix4& mat)
{
    return PrintRows(os, mat.Data(), 4);
}
