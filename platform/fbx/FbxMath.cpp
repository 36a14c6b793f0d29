/*
 * Implements the arithmetic behind the vector, quaternion, dual quaternion and matrix types.
 * Rotations are converted through Mat3, a 3 × 3 column-vector matrix that the helpers fill from or
 * turn into Euler angles and quaternions. FbxAMatrix stores the transposed, row-vector form, so
 * the code that copies between the two swaps the indices. SetTRS and SetTQS build a matrix from
 * its parts, and GetT, GetR, GetQ and GetS recover them; the setters for rotation or scaling alone
 * recover the other parts first and then rebuild.
 */
#include "platform/fbx/FbxMath.h"

#include <cmath>
#include <utility>

namespace fbxsdk
{
namespace
{
constexpr double c_dDegToRad = 0.017453292519943295;
constexpr double c_dRadToDeg = 57.29577951308232;

using Mat3 = double[3][3];

// The rotation about X, then Y, then Z as a column-vector matrix R = Rz · Ry · Rx.
void EulerToRotation(const FbxVector4& vEuler, Mat3& r)
{
    const double x = vEuler[0] * c_dDegToRad, y = vEuler[1] * c_dDegToRad, z = vEuler[2] * c_dDegToRad;
    const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
                 sz = std::sin(z);
    // For angles (0, 0, 90), r[1][0] is 1 and r[0][1] is -1, so column 0 shows the X axis turned
    // onto Y.
    r[0][0] = cy * cz;
    r[0][1] = sx * sy * cz - cx * sz;
    r[0][2] = cx * sy * cz + sx * sz;
    r[1][0] = cy * sz;
    r[1][1] = sx * sy * sz + cx * cz;
    r[1][2] = cx * sy * sz - sx * cz;
    r[2][0] = -sy;
    r[2][1] = sx * cy;
    r[2][2] = cx * cy;
}

// Reverses EulerToRotation: r[2][0] is -sin y, and each atan2 pair shares the factor cos y, which
// cancels. The input must be a pure rotation, so callers divide the scaling out first.
FbxVector4 RotationToEuler(const Mat3& r)
{
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const double dSinY = std::fmax(-1.0, std::fmin(1.0, -r[2][0]));
    const double y = std::asin(dSinY);
    double x = 0.0;
    double z = 0.0;
    // Near y = ±90 degrees cos y vanishes, both atan2 pairs shrink to rounding noise, and X and Z
    // turn about the same axis.
    if (std::fabs(dSinY) < 1.0 - 1e-12)
    {
        x = std::atan2(r[2][1], r[2][2]);
        z = std::atan2(r[1][0], r[0][0]);
    }
    else
    {
        // With z fixed at 0, x takes the whole combined turn. For example, (30, 90, 10) comes back
        // as (20, 90, 0) and (30, -90, 10) as (40, -90, 0), which are the same rotations.
        x = std::atan2(-r[1][2], r[1][1]);
    }
    return FbxVector4(x * c_dRadToDeg, y * c_dRadToDeg, z * c_dRadToDeg, 0.0);
}

// Expects a unit quaternion, so both callers normalise first. An all-zero quaternion, which
// normalising leaves alone, gives the identity.
void QuaternionToRotation(const FbxQuaternion& q, Mat3& r)
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - z * w);
    r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w);
    r[2][1] = 2 * (y * z + x * w);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

// Solves first for a component that is large enough to divide by: w when the trace is positive,
// otherwise the one belonging to the largest diagonal element. Always dividing by w would fail for
// half turns, where w is 0.
FbxQuaternion RotationToQuaternion(const Mat3& r)
{
    const double dTrace = r[0][0] + r[1][1] + r[2][2];
    FbxQuaternion q;
    if (dTrace > 0.0)
    {
        // The trace of a rotation is 4w² - 1, so s equals 4w. The identity has trace 3, giving s =
        // 4 and w = 1.
        const double s = std::sqrt(dTrace + 1.0) * 2.0;
        q = FbxQuaternion((r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s,
                          0.25 * s);
    }
    else if (r[0][0] > r[1][1] && r[0][0] > r[2][2])
    {
        // Here s is 4x. A half turn about X has the diagonal (1, -1, -1), so s is 4 and x is 1.
        const double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
        q = FbxQuaternion(0.25 * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s,
                          (r[2][1] - r[1][2]) / s);
    }
    else if (r[1][1] > r[2][2])
    {
        const double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
        q = FbxQuaternion((r[0][1] + r[1][0]) / s, 0.25 * s, (r[1][2] + r[2][1]) / s,
                          (r[0][2] - r[2][0]) / s);
    }
    else
    {
        const double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
        q = FbxQuaternion((r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25 * s,
                          (r[1][0] - r[0][1]) / s);
    }
    // Removes the length error left when the input matrix is only approximately a rotation.
    q.Normalize();
    return q;
}

double Length3(const double* p)
{
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

double Dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

// All four components take part, w included: two points with w 1 add up to w 2, and their
// difference has w 0.
FbxVector4 FbxVector4::operator+(const FbxVector4& o) const
{
    return FbxVector4(mData[0] + o[0], mData[1] + o[1], mData[2] + o[2], mData[3] + o[3]);
}

FbxVector4 FbxVector4::operator-(const FbxVector4& o) const
{
    return FbxVector4(mData[0] - o[0], mData[1] - o[1], mData[2] - o[2], mData[3] - o[3]);
}

FbxVector4 FbxVector4::operator*(double d) const
{
    return FbxVector4(mData[0] * d, mData[1] * d, mData[2] * d, mData[3] * d);
}

FbxVector4 FbxVector4::operator/(double d) const
{
    return FbxVector4(mData[0] / d, mData[1] / d, mData[2] / d, mData[3] / d);
}

FbxVector4& FbxVector4::operator+=(const FbxVector4& o)
{
    return *this = *this + o;
}

FbxVector4& FbxVector4::operator-=(const FbxVector4& o)
{
    return *this = *this - o;
}

FbxVector4& FbxVector4::operator*=(double d)
{
    return *this = *this * d;
}

FbxVector4 FbxVector4::operator-() const
{
    return FbxVector4(-mData[0], -mData[1], -mData[2], -mData[3]);
}

// Ignores w, unlike the quaternion's DotProduct, which uses all four components.
double FbxVector4::DotProduct(const FbxVector4& o) const
{
    return Dot3(mData, o.mData);
}

FbxVector4 FbxVector4::CrossProduct(const FbxVector4& o) const
{
    return FbxVector4(mData[1] * o[2] - mData[2] * o[1], mData[2] * o[0] - mData[0] * o[2],
                      mData[0] * o[1] - mData[1] * o[0], 1.0);
}

double FbxVector4::Length() const
{
    return Length3(mData);
}

double FbxVector4::Normalize()
{
    const double dLength = Length();
    if (dLength > 0.0)
    {
        // Only x, y and z are scaled; w keeps its value.
        for (int i = 0; i < 3; ++i)
            mData[i] /= dLength;
    }
    return dLength;
}

double FbxQuaternion::DotProduct(const FbxQuaternion& o) const
{
    return mData[0] * o[0] + mData[1] * o[1] + mData[2] * o[2] + mData[3] * o[3];
}

// The Hamilton product, which doesn't commute: a * b rotates by b first and then by a, the same
// order as the matrix product.
FbxQuaternion FbxQuaternion::operator*(const FbxQuaternion& o) const
{
    const double x = mData[0], y = mData[1], z = mData[2], w = mData[3];
    return FbxQuaternion(w * o[0] + x * o[3] + y * o[2] - z * o[1], w * o[1] - x * o[2] + y * o[3] + z * o[0],
                         w * o[2] + x * o[1] - y * o[0] + z * o[3],
                         w * o[3] - x * o[0] - y * o[1] - z * o[2]);
}

FbxQuaternion FbxQuaternion::operator*(double d) const
{
    return FbxQuaternion(mData[0] * d, mData[1] * d, mData[2] * d, mData[3] * d);
}

FbxQuaternion FbxQuaternion::operator+(const FbxQuaternion& o) const
{
    return FbxQuaternion(mData[0] + o[0], mData[1] + o[1], mData[2] + o[2], mData[3] + o[3]);
}

FbxQuaternion FbxQuaternion::operator-(const FbxQuaternion& o) const
{
    return FbxQuaternion(mData[0] - o[0], mData[1] - o[1], mData[2] - o[2], mData[3] - o[3]);
}

// For a unit quaternion this is also the inverse, which GetTranslation and Deform rely on.
FbxQuaternion FbxQuaternion::Conjugate() const
{
    return FbxQuaternion(-mData[0], -mData[1], -mData[2], mData[3]);
}

void FbxQuaternion::Normalize()
{
    const double dLength = std::sqrt(DotProduct(*this));
    // An all-zero quaternion has no direction to scale to and is left as it is.
    if (dLength > 0.0)
    {
        for (double& d : mData)
            d /= dLength;
    }
}

// A quaternion and its negative mean the same rotation, and the branch taken in
// RotationToQuaternion decides which one results. Code that sums or interpolates such quaternions
// has to align their signs itself.
void FbxQuaternion::ComposeSphericalXYZ(const FbxVector4& vEuler)
{
    Mat3 r;
    EulerToRotation(vEuler, r);
    *this = RotationToQuaternion(r);
}

FbxVector4 FbxQuaternion::DecomposeSphericalXYZ() const
{
    // Works on a normalised copy, so the object stays unchanged and needn't have unit length.
    FbxQuaternion q = *this;
    q.Normalize();
    Mat3 r;
    QuaternionToRotation(q, r);
    return RotationToEuler(r);
}

// The translation becomes a quaternion with w 0 and is multiplied on the left of the rotation.
// With no rotation and t = (2, 0, 0), the dual half is (1, 0, 0, 0), and GetTranslation doubles it
// back to 2. The rotation must have unit length for this round trip to hold.
FbxDualQuaternion::FbxDualQuaternion(const FbxQuaternion& qRotation, const FbxVector4& vTranslation)
    : m_qReal(qRotation),
      m_qDual(FbxQuaternion(vTranslation[0], vTranslation[1], vTranslation[2], 0.0) * qRotation * 0.5)
{
}

// The sum usually isn't of unit length, so Normalize has to run before GetTranslation or Deform is
// used on it.
FbxDualQuaternion FbxDualQuaternion::operator+(const FbxDualQuaternion& o) const
{
    return FbxDualQuaternion(m_qReal + o.m_qReal, m_qDual + o.m_qDual);
}

FbxDualQuaternion FbxDualQuaternion::operator-(const FbxDualQuaternion& o) const
{
    return FbxDualQuaternion(m_qReal - o.m_qReal, m_qDual - o.m_qDual);
}

FbxDualQuaternion FbxDualQuaternion::operator*(double d) const
{
    return FbxDualQuaternion(m_qReal * d, m_qDual * d);
}

void FbxDualQuaternion::Normalize()
{
    const double dLength = std::sqrt(m_qReal.DotProduct(m_qReal));
    if (dLength == 0.0)
        return;
    // Both halves are divided by the length measured beforehand. The projection comes last because
    // it needs the real half at unit length. For example, real (0, 0, 0, 2) and dual (1, 0, 0, 1)
    // become (0, 0, 0, 1) and (0.5, 0, 0, 0.5), and the projection then leaves (0.5, 0, 0, 0).
    m_qReal = m_qReal * (1.0 / dLength);
    m_qDual = m_qDual * (1.0 / dLength);
    m_qDual = m_qDual - m_qReal * m_qReal.DotProduct(m_qDual);
}

FbxVector4 FbxDualQuaternion::GetTranslation() const
{
    const FbxQuaternion t = m_qDual * m_qReal.Conjugate() * 2.0;
    return FbxVector4(t[0], t[1], t[2], 1.0);
}

FbxVector4 FbxDualQuaternion::Deform(const FbxVector4& vPoint) const
{
    const FbxQuaternion p(vPoint[0], vPoint[1], vPoint[2], 0.0);
    // Rotates the point as q · p · q*. A real half that isn't of unit length would also scale the
    // point by its squared length.
    const FbxQuaternion r = m_qReal * p * m_qReal.Conjugate();
    const FbxVector4 t = GetTranslation();
    return FbxVector4(r[0] + t[0], r[1] + t[1], r[2] + t[2], 1.0);
}

FbxAMatrix::FbxAMatrix()
{
    SetIdentity();
}

FbxAMatrix::FbxAMatrix(const FbxVector4& vT, const FbxVector4& vR, const FbxVector4& vS)
{
    SetTRS(vT, vR, vS);
}

// The index goes straight into the array, so it must be 0 to 3; the same holds for SetRow and
// GetColumn.
FbxVector4 FbxAMatrix::GetRow(int iRow) const
{
    return FbxVector4(m[iRow][0], m[iRow][1], m[iRow][2], m[iRow][3]);
}

void FbxAMatrix::SetRow(int iRow, const FbxVector4& v)
{
    for (int i = 0; i < 4; ++i)
        m[iRow][i] = v[i];
}

FbxVector4 FbxAMatrix::GetColumn(int iColumn) const
{
    return FbxVector4(m[0][iColumn], m[1][iColumn], m[2][iColumn], m[3][iColumn]);
}

FbxDouble4x4 FbxAMatrix::GetElements() const
{
    FbxDouble4x4 a;
    // Element 13, for instance, is m[3][1], the y of the translation.
    for (int i = 0; i < 16; ++i)
        a[i] = m[i / 4][i % 4];
    return a;
}

void FbxAMatrix::SetElements(const FbxDouble4x4& a)
{
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = a[i];
}

void FbxAMatrix::SetIdentity()
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
    }
}

// The tolerance is absolute and applies to each element, so translation in scene units is judged
// by the same limit as rotation. The default of 0 demands exact values.
bool FbxAMatrix::IsIdentity(double dTolerance) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (std::fabs(m[r][c] - (r == c ? 1.0 : 0.0)) > dTolerance)
                return false;
        }
    }
    return true;
}

FbxVector4 FbxAMatrix::GetT() const
{
    return FbxVector4(m[3][0], m[3][1], m[3][2], 1.0);
}

// Each of the first three rows is a rotated axis times its scale, so the row lengths are the
// scales. Lengths lose the sign; a negative determinant reveals a mirroring, which is put on X by
// convention. A matrix built with scaling (1, -1, 1) therefore reports (-1, 1, 1), with a half
// turn about Z making up the difference in the rotation.
FbxVector4 FbxAMatrix::GetS() const
{
    FbxVector4 v(Length3(m[0]), Length3(m[1]), Length3(m[2]), 1.0);
    const double dDet = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                        m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (dDet < 0.0)
        v[0] = -v[0];
    return v;
}

FbxVector4 FbxAMatrix::GetR() const
{
    const FbxVector4 vS = GetS();
    Mat3 r;
    for (int row = 0; row < 3; ++row)
    {
        // Dividing by the signed scale also takes out the mirroring, so that a proper rotation
        // remains. An axis scaled to zero has lost its direction and falls back to its unit axis
        // instead of dividing by zero.
        for (int c = 0; c < 3; ++c)
            r[c][row] = vS[row] != 0.0 ? m[row][c] / vS[row] : (row == c ? 1.0 : 0.0);
    }
    return RotationToEuler(r);
}

FbxQuaternion FbxAMatrix::GetQ() const
{
    const FbxVector4 vS = GetS();
    Mat3 r;
    for (int row = 0; row < 3; ++row)
    {
        for (int c = 0; c < 3; ++c)
            r[c][row] = vS[row] != 0.0 ? m[row][c] / vS[row] : (row == c ? 1.0 : 0.0);
    }
    // Goes straight from the matrix to the quaternion, avoiding the Euler special case at ±90
    // degrees.
    return RotationToQuaternion(r);
}

void FbxAMatrix::SetT(const FbxVector4& v)
{
    m[3][0] = v[0];
    m[3][1] = v[1];
    m[3][2] = v[2];
    m[3][3] = 1.0;
}

void FbxAMatrix::SetR(const FbxVector4& v)
{
    FbxQuaternion q;
    q.ComposeSphericalXYZ(v);
    // The old translation and scaling are returned by value before SetTQS overwrites the elements.
    // The scaling kept is the one GetS reports, so a mirroring on Y or Z moves to X.
    SetTQS(GetT(), q, GetS());
}

void FbxAMatrix::SetQ(const FbxQuaternion& q)
{
    SetTQS(GetT(), q, GetS());
}

void FbxAMatrix::SetS(const FbxVector4& v)
{
    // The rotation is recovered from the current elements. After a scaling of (0, 0, 0) GetQ can
    // only find the identity, so a later SetS doesn't bring the earlier rotation back.
    SetTQS(GetT(), GetQ(), v);
}

void FbxAMatrix::SetTRS(const FbxVector4& vT, const FbxVector4& vR, const FbxVector4& vS)
{
    Mat3 r;
    EulerToRotation(vR, r);
    for (int row = 0; row < 3; ++row)
    {
        // Row i is column i of the rotation times scale i, so a point is scaled, then rotated,
        // then translated. With angles (0, 0, 90) and scaling (2, 1, 1), row 0 is (0, 2, 0) up to
        // rounding, and the point (1, 0, 0) lands on (0, 2, 0) plus the translation.
        for (int c = 0; c < 3; ++c)
            m[row][c] = r[c][row] * vS[row];
        m[row][3] = 0.0;
    }
    SetT(vT);
}

void FbxAMatrix::SetTQS(const FbxVector4& vT, const FbxQuaternion& q, const FbxVector4& vS)
{
    // Normalising a copy keeps the quaternion's length from distorting the rotation; an all-zero
    // quaternion counts as no rotation.
    FbxQuaternion qUnit = q;
    qUnit.Normalize();
    Mat3 r;
    QuaternionToRotation(qUnit, r);
    for (int row = 0; row < 3; ++row)
    {
        for (int c = 0; c < 3; ++c)
            m[row][c] = r[c][row] * vS[row];
        m[row][3] = 0.0;
    }
    SetT(vT);
}

FbxAMatrix FbxAMatrix::operator*(const FbxAMatrix& o) const
{
    FbxAMatrix cResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            double d = 0.0;
            // The rows come from the right operand because points are row vectors: (A *
            // B).MultT(p) equals A.MultT(B.MultT(p)) for affine matrices, up to rounding.
            for (int k = 0; k < 4; ++k)
                d += o.m[r][k] * m[k][c];
            cResult.m[r][c] = d;
        }
    }
    return cResult;
}

// Compares exactly, so matrices reached by different calculations can differ through rounding
// alone.
bool FbxAMatrix::operator==(const FbxAMatrix& o) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (m[r][c] != o.m[r][c])
                return false;
        }
    }
    return true;
}

// Gauss-Jordan elimination on the matrix with an identity beside it: the steps that turn the left
// half into the identity turn the right half into the inverse. It uses all sixteen elements, so it
// also handles shear and projection.
FbxAMatrix FbxAMatrix::Inverse() const
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = m[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        // Takes the largest remaining element of the column as pivot, which limits rounding error
        // and avoids a zero on the diagonal when a lower row can supply a better value.
        int iPivot = c;
        for (int r = c + 1; r < 4; ++r)
        {
            if (std::fabs(a[r][c]) > std::fabs(a[iPivot][c]))
                iPivot = r;
        }
        // Only an exact zero counts as singular, for example after scaling an axis to 0. The
        // identity returned then looks like an ordinary result, so callers that care must check
        // beforehand.
        if (a[iPivot][c] == 0.0)
            return FbxAMatrix();
        if (iPivot != c)
        {
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[iPivot][k]);
        }
        // Copied first, because the loop overwrites a[c][c] with 1 on the way; dFactor below is
        // copied for the same reason.
        const double dPivot = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= dPivot;
        // Clears the column above the pivot as well as below it, so no back substitution is
        // needed.
        for (int r = 0; r < 4; ++r)
        {
            if (r == c || a[r][c] == 0.0)
                continue;
            const double dFactor = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= dFactor * a[c][k];
        }
    }
    FbxAMatrix cResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            cResult.m[r][c] = a[r][c + 4];
    }
    return cResult;
}

// The translation moves to column 3, where GetT and MultT don't look for it.
FbxAMatrix FbxAMatrix::Transpose() const
{
    FbxAMatrix cResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            cResult.m[r][c] = m[c][r];
    }
    return cResult;
}

FbxVector4 FbxAMatrix::MultT(const FbxVector4& v) const
{
    FbxVector4 vOut(0.0, 0.0, 0.0, 1.0);
    // Column 3 is not read, so there is no perspective divide.
    for (int c = 0; c < 3; ++c)
        vOut[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + m[3][c];
    return vOut;
}

// The result keeps the length the scaling gives it and isn't normalised.
FbxVector4 FbxAMatrix::MultR(const FbxVector4& v) const
{
    FbxVector4 vOut(0.0, 0.0, 0.0, 0.0);
    for (int c = 0; c < 3; ++c)
        vOut[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c];
    return vOut;
}

// Orthogonalises the rows in order: X keeps its direction, Y loses its part along X, and Z loses
// its parts along X and Y. The removed parts become the shears and the remaining lengths the
// scales.
void FbxMatrix::GetElements(FbxVector4& vT, FbxVector4& vR, FbxVector4& vShearing, FbxVector4& vS,
                            double& dSign) const
{
    vT = GetT();
    double row[3][3];
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            row[r][c] = m[r][c];
    }
    auto scale = [](double* p, double d)
    {
        // A row of zero length stays zero instead of becoming NaN.
        if (d != 0.0)
        {
            for (int i = 0; i < 3; ++i)
                p[i] /= d;
        }
    };
    double sx = Length3(row[0]);
    scale(row[0], sx);
    double dShearXY = Dot3(row[0], row[1]);
    for (int i = 0; i < 3; ++i)
        row[1][i] -= dShearXY * row[0][i];
    double sy = Length3(row[1]);
    scale(row[1], sy);
    double dShearXZ = Dot3(row[0], row[2]);
    for (int i = 0; i < 3; ++i)
        row[2][i] -= dShearXZ * row[0][i];
    double dShearYZ = Dot3(row[1], row[2]);
    for (int i = 0; i < 3; ++i)
        row[2][i] -= dShearYZ * row[1][i];
    double sz = Length3(row[2]);
    scale(row[2], sz);
    // Turns each shear into a ratio of its own row's scale. Rows (2, 0, 0) and (3, 3, 0) first
    // give a shear of 3 and a Y scale of 3, so the XY shear is reported as 1.
    if (sy != 0.0)
        dShearXY /= sy;
    if (sz != 0.0)
    {
        dShearXZ /= sz;
        dShearYZ /= sz;
    }
    const double dDet = row[0][0] * (row[1][1] * row[2][2] - row[1][2] * row[2][1]) -
                        row[0][1] * (row[1][0] * row[2][2] - row[1][2] * row[2][0]) +
                        row[0][2] * (row[1][0] * row[2][1] - row[1][1] * row[2][0]);
    dSign = 1.0;
    if (dDet < 0.0)
    {
        dSign = -1.0;
        // All three scales and rows flip together, unlike GetS, which negates X alone. Each scale
        // times its row is unchanged, and the shears keep their values because both sides of their
        // ratios flip. A scaling of (1, -1, 1) is thus reported as (-1, -1, -1) with a half turn
        // about Y.
        sx = -sx, sy = -sy, sz = -sz;
        for (auto& r : row)
        {
            for (double& d : r)
                d = -d;
        }
    }
    vS = FbxVector4(sx, sy, sz, 1.0);
    vShearing = FbxVector4(dShearXY, dShearXZ, dShearYZ, 0.0);
    Mat3 rot;
    for (int r = 0; r < 3; ++r)
    {
        // Transposed because RotationToEuler expects the column-vector form.
        for (int c = 0; c < 3; ++c)
            rot[c][r] = row[r][c];
    }
    vR = RotationToEuler(rot);
}
} // namespace fbxsdk
