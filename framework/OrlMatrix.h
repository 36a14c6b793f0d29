#pragma once
// The single-precision matrices of the whole system: OrlMatrix3 is the orientation frame of nodes,
// spine samples, anchors and handles; OrlMatrix4 is the local transform of scene objects, the camera,
// projection and light matrices handed to OpenGL, and the matrix by which boxes are transformed.
//
// Conventions shared by every operation:
// - Storage is column by column: row r, column c sits at index 3c + r (4c + r for OrlMatrix4), the
//   order that glLoadMatrixf takes. A frame's X, Y and Z axes are columns 0, 1 and 2; a 4x4 transform
//   keeps its translation at indices 12, 13 and 14 and (0, 0, 0, 1) as its bottom row.
// - Vectors are columns: M * v. A * B applies B first.
// - Rotate*, Translate, OrlMatrix4::Scale, LookAt, Ortho, Perspective and Transform post-multiply
//   (M becomes M * X, so X acts on points before what M held). OrlMatrix3::Scale is the exception and
//   pre-multiplies: it scales rows, that is the output components.
// - Angles are in degrees; rotations are right-handed (90 degrees about Z takes X to Y).
// - Rotation axes are used as given: callers pass unit axes.
//
// Plain values without heap storage, used in the inner loops of generation: the small operations are
// inline; inversion, orthonormalisation, conversions and projections live in OrlMatrix.cpp.

#include "framework/OrlVector.h"

#include <cmath>
#include <cstddef>
#include <iosfwd>

class OrlMatrix3
{
public:
    // The identity.
    OrlMatrix3() : OrlMatrix3(true) {}
    // The identity for true, all zeros for false.
    explicit OrlMatrix3(bool bIdentity)
        : m_afData{bIdentity ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, bIdentity ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f,
                   bIdentity ? 1.0f : 0.0f}
    {
    }
    // Column 0 is vecFirst; columns 1 and 2 are vecSecond and vecThird when bInOrder holds, else
    // vecThird and vecSecond.
    OrlMatrix3(const OrlVec3& vecFirst, const OrlVec3& vecSecond, const OrlVec3& vecThird,
               bool bInOrder = true)
    {
        SetColumn(0, vecFirst);
        SetColumn(1, bInOrder ? vecSecond : vecThird);
        SetColumn(2, bInOrder ? vecThird : vecSecond);
    }

    float& operator()(int nRow, int nColumn) { return m_afData[3 * nColumn + nRow]; }
    float operator()(int nRow, int nColumn) const { return m_afData[3 * nColumn + nRow]; }
    float& operator[](int nIndex) { return m_afData[nIndex]; }
    float operator[](int nIndex) const { return m_afData[nIndex]; }
    const float* Data() const { return m_afData; }

    // Column c: the image of unit axis c, the frame's X, Y or Z axis.
    OrlVec3 Column(int nColumn) const
    {
        return OrlVec3(m_afData[3 * nColumn], m_afData[3 * nColumn + 1], m_afData[3 * nColumn + 2]);
    }
    void SetColumn(int nColumn, const OrlVec3& vec)
    {
        m_afData[3 * nColumn] = vec.x;
        m_afData[3 * nColumn + 1] = vec.y;
        m_afData[3 * nColumn + 2] = vec.z;
    }

    bool operator==(const OrlMatrix3& mat) const
    {
        for (int i = 0; i < 9; ++i)
        {
            if (m_afData[i] != mat.m_afData[i])
            {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const OrlMatrix3& mat) const { return !(*this == mat); }

    OrlVec3 operator*(const OrlVec3& v) const
    {
        const float* m = m_afData;
        return OrlVec3(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                       m[2] * v.x + m[5] * v.y + m[8] * v.z);
    }

    OrlMatrix3 operator*(const OrlMatrix3& mat) const
    {
        OrlMatrix3 matResult(false);
        for (int c = 0; c < 3; ++c)
        {
            for (int r = 0; r < 3; ++r)
            {
                matResult(r, c) =
                    (*this)(r, 0) * mat(0, c) + (*this)(r, 1) * mat(1, c) + (*this)(r, 2) * mat(2, c);
            }
        }
        return matResult;
    }

    // M = M * mat.
    void MultiplyRight(const OrlMatrix3& mat) { *this = *this * mat; }
    // M = mat * M.
    void MultiplyLeft(const OrlMatrix3& mat) { *this = mat * *this; }

    // M = M * R, R the rotation by fDegrees about vecAxis.
    void Rotate(const OrlVec3& vecAxis, const float& fDegrees) { MultiplyRight(Rotation(vecAxis, fDegrees)); }
    // The same with the axis in x, y, z and the angle in w.
    void Rotate(const OrlVec4& vecAxisAngle)
    {
        Rotate(OrlVec3(vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z), vecAxisAngle.w);
    }

    // M = M * Rx: columns 1 and 2 turn about column 0.
    void RotateX(const float& fDegrees) { TurnColumns(1, 2, fDegrees); }
    // M = M * Ry.
    void RotateY(const float& fDegrees) { TurnColumns(2, 0, fDegrees); }
    // M = M * Rz.
    void RotateZ(const float& fDegrees) { TurnColumns(0, 1, fDegrees); }

    // M = S * M: row r is multiplied by the r-th factor.
    void Scale(const float& fX, const float& fY, const float& fZ)
    {
        for (int c = 0; c < 3; ++c)
        {
            m_afData[3 * c] *= fX;
            m_afData[3 * c + 1] *= fY;
            m_afData[3 * c + 2] *= fZ;
        }
    }

    // Modified Gram-Schmidt on columns 0, 1, 2 in that order; a column that loses all its length
    // becomes (0, 0, 0).
    void OrthoNormalize();
    // OrthoNormalize on each of uiCount matrices, four at a time side by side: every matrix gets the same
    // operations in the same order as OrthoNormalize gives it, so the same bits.
    static void OrthoNormalizeAll(OrlMatrix3* const* apMatrices, std::size_t uiCount);

    // Turns toward matTarget. With bAxes false: M = R * M, R the rotation by fFraction of the angle
    // between the two Z axes. With bAxes true: the Z and X axes move by fFraction toward the target's,
    // then the frame is made orthonormal from them (Z kept, Y = Z x X, X = Y x Z).
    void RotateToward(const OrlMatrix3& matTarget, float fFraction, bool bAxes);

    // Axis in x, y, z and angle in w, degrees 0..180. Meaningful for rotations only; the identity
    // gives (0, 0, 0, 0).
    OrlVec4 ConvertToAxisAngle() const;

    // Inverts in place. Returns false and leaves the matrix unchanged when it holds values that are not
    // finite or is singular to single precision: when, with its rows and columns scaled to a largest
    // magnitude near 1, its reciprocal condition number is at most 3 * FLT_EPSILON (4 * FLT_EPSILON for
    // OrlMatrix4). The test does not depend on units or scale factors.
    bool Invert();

    // The rotation by fDegrees about vecAxis, the axis used unchanged.
    static OrlMatrix3 Rotation(const OrlVec3& vecAxis, float fDegrees)
    {
        const float fRadians = fDegrees * kOrlDegreesToRadians;
        const float c = std::cos(fRadians);
        const float s = std::sin(fRadians);
        const float t = 1.0f - c;
        const float x = vecAxis.x;
        const float y = vecAxis.y;
        const float z = vecAxis.z;
        return OrlMatrix3(OrlVec3(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
                          OrlVec3(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
                          OrlVec3(t * x * z + s * y, t * y * z - s * x, t * z * z + c));
    }

    float m_afData[9];

private:
    // M = M * R for the plain rotation that takes column a toward column b: a' = c a + s b,
    // b' = -s a + c b.
    void TurnColumns(int nA, int nB, float fDegrees)
    {
        const float fRadians = fDegrees * kOrlDegreesToRadians;
        const float c = std::cos(fRadians);
        const float s = std::sin(fRadians);
        for (int r = 0; r < 3; ++r)
        {
            const float fA = (*this)(r, nA);
            const float fB = (*this)(r, nB);
            (*this)(r, nA) = fA * c + fB * s;
            (*this)(r, nB) = fB * c - fA * s;
        }
    }
};

class OrlMatrix4
{
public:
    // The identity.
    OrlMatrix4() : OrlMatrix4(true) {}
    // The identity for true, all zeros for false.
    explicit OrlMatrix4(bool bIdentity) : m_afData{}
    {
        if (bIdentity)
        {
            m_afData[0] = m_afData[5] = m_afData[10] = m_afData[15] = 1.0f;
        }
    }

    float& operator()(int nRow, int nColumn) { return m_afData[4 * nColumn + nRow]; }
    float operator()(int nRow, int nColumn) const { return m_afData[4 * nColumn + nRow]; }
    float& operator[](int nIndex) { return m_afData[nIndex]; }
    float operator[](int nIndex) const { return m_afData[nIndex]; }
    // The sixteen floats as glLoadMatrixf and glMultMatrixf take them.
    const float* Data() const { return m_afData; }

    // Rows 0..2 of column c: the X, Y or Z axis for 0..2, the translation for 3.
    OrlVec3 Column(int nColumn) const
    {
        return OrlVec3(m_afData[4 * nColumn], m_afData[4 * nColumn + 1], m_afData[4 * nColumn + 2]);
    }
    // The upper-left 3x3 block.
    OrlMatrix3 Block3() const { return OrlMatrix3(Column(0), Column(1), Column(2)); }

    bool operator==(const OrlMatrix4& mat) const
    {
        for (int i = 0; i < 16; ++i)
        {
            if (m_afData[i] != mat.m_afData[i])
            {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const OrlMatrix4& mat) const { return !(*this == mat); }

    // The vector as a point: the 3x3 block times v plus the translation; no w, no division.
    OrlVec3 operator*(const OrlVec3& v) const
    {
        const float* m = m_afData;
        return OrlVec3(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12],
                       m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                       m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
    }

    OrlMatrix4 operator*(const OrlMatrix4& mat) const
    {
        OrlMatrix4 matResult(false);
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                matResult(r, c) = (*this)(r, 0) * mat(0, c) + (*this)(r, 1) * mat(1, c) +
                                  (*this)(r, 2) * mat(2, c) + (*this)(r, 3) * mat(3, c);
            }
        }
        return matResult;
    }

    // M = M * mat.
    void Transform(const OrlMatrix4& mat) { *this = *this * mat; }

    // M = M * R. An axis exactly equal to a unit axis gives the plain rotation, whose other entries are
    // exactly 0 and 1.
    void Rotate(const OrlVec3& vecAxis, const float& fDegrees)
    {
        OrlMatrix4 matRotation;
        const float fRadians = fDegrees * kOrlDegreesToRadians;
        const float c = std::cos(fRadians);
        const float s = std::sin(fRadians);
        if (vecAxis == OrlVec3::kUnitX)
        {
            matRotation[5] = matRotation[10] = c;
            matRotation[6] = s;
            matRotation[9] = -s;
        }
        else if (vecAxis == OrlVec3::kUnitY)
        {
            matRotation[0] = matRotation[10] = c;
            matRotation[8] = s;
            matRotation[2] = -s;
        }
        else if (vecAxis == OrlVec3::kUnitZ)
        {
            matRotation[0] = matRotation[5] = c;
            matRotation[1] = s;
            matRotation[4] = -s;
        }
        else
        {
            const OrlMatrix3 mat3 = OrlMatrix3::Rotation(vecAxis, fDegrees);
            for (int c3 = 0; c3 < 3; ++c3)
            {
                for (int r = 0; r < 3; ++r)
                {
                    matRotation(r, c3) = mat3(r, c3);
                }
            }
        }
        Transform(matRotation);
    }
    // The same with the axis in x, y, z and the angle in w.
    void Rotate(const OrlVec4& vecAxisAngle)
    {
        Rotate(OrlVec3(vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z), vecAxisAngle.w);
    }

    // M = M * T, T the identity with (fX, fY, fZ) at indices 12..14.
    void Translate(const float& fX, const float& fY, const float& fZ)
    {
        float* m = m_afData;
        for (int r = 0; r < 4; ++r)
        {
            m[12 + r] = m[r] * fX + m[4 + r] * fY + m[8 + r] * fZ + m[12 + r];
        }
    }

    // M = M * S: all four elements of column c are multiplied by the c-th factor.
    void Scale(const float& fX, const float& fY, const float& fZ)
    {
        for (int r = 0; r < 4; ++r)
        {
            m_afData[r] *= fX;
            m_afData[4 + r] *= fY;
            m_afData[8 + r] *= fZ;
        }
    }

    // Viewpoint, target, up: M = M * V * T(-viewpoint). The side and up rows of V are of unit length
    // only when up is perpendicular to the viewing direction.
    void LookAt(const OrlVec3& vecViewpoint, const OrlVec3& vecTarget, const OrlVec3& vecUp);
    // M = M * O for the box left..right, bottom..top, near..far.
    void Ortho(float fLeft, float fRight, float fBottom, float fTop, float fNear, float fFar);
    // M = M * P: vertical field of view in degrees, aspect ratio, near and far distances.
    void Perspective(float fFieldOfView, float fAspect, float fNear, float fFar);

    // Unit quaternion (x, y, z, w) of the 3x3 block; meaningful for rotations only.
    OrlVec4 ConvertToQuaternion() const;
    // Axis and angle in degrees, 0..180, of the 3x3 block.
    OrlVec4 ConvertToAxisAngle() const;
    // Gram-Schmidt on the first three columns, rows 0..2 only.
    void OrthoNormalize();
    // Determinant of the full 4x4 matrix.
    float Determinant() const;
    // As OrlMatrix3::Invert.
    bool Invert();

    float m_afData[16];
};

// Turns frame m by the smallest rotation R (m = R * m) that brings m * vecReference onto vecTarget.
// Nothing changes when the angle is 0.001 degrees or less or either direction has length 0. Opposite
// directions get a half turn about an axis perpendicular to them, so m stays a rotation.
void OrientMatrixToVector(const OrlVec3& vecTarget, const OrlVec3& vecReference, OrlMatrix3& m);
// The same with the current direction given instead of a reference direction: R brings vecCurrent
// onto vecTarget.
void OrientMatrixToVectorAlreadyMultiplied(const OrlVec3& vecTarget, const OrlVec3& vecCurrent,
                                           OrlMatrix3& m);
// Turns frame m about vecAxis (a unit axis, m = R * m) so that vecCurrent swings toward the part of
// vecTarget perpendicular to the axis, by whichever of +angle and -angle lands closer (a tie turns by
// -angle). Nothing changes when the target is parallel to the axis.
void OrientMatrixToVectorAroundAxis(const OrlVec3& vecTarget, const OrlVec3& vecCurrent,
                                    const OrlVec3& vecAxis, OrlMatrix3& m);

// LU decomposition with implicit row scaling and partial pivoting, in single precision, of the n x n
// matrix in a[1..n][1..n] (n at most 4; row 0 and column 0 are unused). Records the row interchanges
// in anIndex[1..n] and their parity (+1 or -1) in *pfParity. Returns 0, or 1 when a row is all zeros.
// An exact zero pivot is replaced by 1e-20.
int ludcmp(float (*a)[5], int n, int* anIndex, float* pfParity);
// Solves a x = b with a and anIndex from ludcmp; b[1..n] is replaced by x.
void lubksb(float (*a)[5], int n, int* anIndex, float* b);

// Readable forms for logs and test messages: the rows, nine significant digits per element.
std::ostream& operator<<(std::ostream& os, const OrlMatrix3& mat);
std::ostream& operator<<(std::ostream& os, const OrlMatrix4& mat);
