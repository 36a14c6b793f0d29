#pragma once
// Vector, quaternion and matrix types of the FBX scene objects. Matrices follow the files' layout:
// sixteen doubles row after row, a point is a row vector multiplied by the matrix, so the translation
// is row 3 and Get(row, column) reads the files' element 4 × row + column. A product A * B applies B
// first and A second (a parent's global matrix times a child's local one gives the child's global
// matrix). Angles are in degrees; Euler angles (x, y, z) mean a rotation about X, then Y, then Z.

#include "platform/fbx/FbxTypes.h"

namespace fbxsdk
{
struct FbxVector2 : FbxDouble2
{
    FbxVector2() = default;
    FbxVector2(double x, double y) : FbxDouble2(x, y) {}
};

struct FbxVector4 : FbxDouble4
{
    FbxVector4() = default;
    FbxVector4(double x, double y, double z, double w = 1.0) : FbxDouble4(x, y, z, w) {}
    FbxVector4(const FbxDouble3& v) : FbxDouble4(v[0], v[1], v[2], 1.0) {}

    FbxVector4 operator+(const FbxVector4& o) const;
    FbxVector4 operator-(const FbxVector4& o) const;
    FbxVector4 operator*(double d) const;
    FbxVector4 operator/(double d) const;
    FbxVector4& operator+=(const FbxVector4& o);
    FbxVector4& operator-=(const FbxVector4& o);
    FbxVector4& operator*=(double d);
    FbxVector4 operator-() const;
    // Dot and cross products of x, y and z; the cross product has w 1.
    double DotProduct(const FbxVector4& o) const;
    FbxVector4 CrossProduct(const FbxVector4& o) const;
    // The length of x, y and z; Normalize scales them to length 1 (no change for length 0) and
    // returns the length before.
    double Length() const;
    double Normalize();
};

class FbxQuaternion : public FbxDouble4
{
public:
    // x, y, z and the real part w; the default is the identity (0, 0, 0, 1).
    FbxQuaternion() : FbxDouble4(0.0, 0.0, 0.0, 1.0) {}
    FbxQuaternion(double x, double y, double z, double w) : FbxDouble4(x, y, z, w) {}

    double DotProduct(const FbxQuaternion& o) const;
    FbxQuaternion operator*(const FbxQuaternion& o) const;
    FbxQuaternion operator*(double d) const;
    FbxQuaternion operator+(const FbxQuaternion& o) const;
    FbxQuaternion operator-(const FbxQuaternion& o) const;
    FbxQuaternion Conjugate() const;
    void Normalize();
    // Euler angles in degrees (x, y, z) to and from the quaternion.
    void ComposeSphericalXYZ(const FbxVector4& vEuler);
    FbxVector4 DecomposeSphericalXYZ() const;
};

// A rigid transform as a dual quaternion: the rotation q and the translation term 0.5 · t · q for the
// translation t. Sums of weighted dual quaternions, normalised, blend rigid transforms without the
// shrinking of blended matrices. The default is all zeros, the start of such a sum.
class FbxDualQuaternion
{
public:
    FbxDualQuaternion() : m_qReal(0, 0, 0, 0), m_qDual(0, 0, 0, 0) {}
    FbxDualQuaternion(const FbxQuaternion& qReal, const FbxQuaternion& qDual) : m_qReal(qReal), m_qDual(qDual)
    {
    }
    // The rotation q followed by the translation t.
    FbxDualQuaternion(const FbxQuaternion& qRotation, const FbxVector4& vTranslation);

    const FbxQuaternion& GetFirstQuaternion() const { return m_qReal; }
    const FbxQuaternion& GetSecondQuaternion() const { return m_qDual; }
    FbxDualQuaternion operator+(const FbxDualQuaternion& o) const;
    FbxDualQuaternion operator-(const FbxDualQuaternion& o) const;
    FbxDualQuaternion operator*(double d) const;
    FbxDualQuaternion& operator+=(const FbxDualQuaternion& o) { return *this = *this + o; }
    FbxDualQuaternion& operator-=(const FbxDualQuaternion& o) { return *this = *this - o; }
    // Scales to a unit rotation and removes the dual half's component along it; a zero rotation
    // is left as it is.
    void Normalize();
    // The translation the dual quaternion holds (w 1).
    FbxVector4 GetTranslation() const;
    // The point (w taken as 1) rotated and translated; w of the result is 1.
    FbxVector4 Deform(const FbxVector4& vPoint) const;

private:
    FbxQuaternion m_qReal;
    FbxQuaternion m_qDual;
};

// An affine transform: translation, rotation and scaling, without shear or projection.
class FbxAMatrix
{
public:
    FbxAMatrix(); // identity
    FbxAMatrix(const FbxVector4& vT, const FbxVector4& vR, const FbxVector4& vS);

    double Get(int iRow, int iColumn) const { return m[iRow][iColumn]; }
    void Set(int iRow, int iColumn, double d) { m[iRow][iColumn] = d; }
    FbxVector4 GetRow(int iRow) const;
    void SetRow(int iRow, const FbxVector4& v);
    FbxVector4 GetColumn(int iColumn) const;
    // The sixteen doubles in file order, and back.
    FbxDouble4x4 GetElements() const;
    void SetElements(const FbxDouble4x4& a);

    void SetIdentity();
    bool IsIdentity(double dTolerance = 0.0) const;

    FbxVector4 GetT() const;
    // Euler angles (X, then Y, then Z) of the rotation, in degrees, with the scaling removed.
    FbxVector4 GetR() const;
    FbxQuaternion GetQ() const;
    FbxVector4 GetS() const;
    void SetT(const FbxVector4& v);
    // Rotation and scaling are set together: SetR and SetQ keep the scaling, SetS the rotation.
    void SetR(const FbxVector4& v);
    void SetQ(const FbxQuaternion& q);
    void SetS(const FbxVector4& v);
    void SetTRS(const FbxVector4& vT, const FbxVector4& vR, const FbxVector4& vS);
    void SetTQS(const FbxVector4& vT, const FbxQuaternion& q, const FbxVector4& vS);

    FbxAMatrix operator*(const FbxAMatrix& o) const;
    FbxAMatrix& operator*=(const FbxAMatrix& o) { return *this = *this * o; }
    bool operator==(const FbxAMatrix& o) const;
    bool operator!=(const FbxAMatrix& o) const { return !(*this == o); }
    // The inverse; the identity for a matrix that has none.
    FbxAMatrix Inverse() const;
    FbxAMatrix Transpose() const;
    // The point (w taken as 1) transformed by the matrix; w of the result is 1.
    FbxVector4 MultT(const FbxVector4& v) const;
    // The direction transformed by the rotation and scaling alone; w of the result is 0.
    FbxVector4 MultR(const FbxVector4& v) const;

protected:
    double m[4][4];
};

// A general 4 × 4 matrix (poses store these).
class FbxMatrix : public FbxAMatrix
{
public:
    FbxMatrix() = default;
    FbxMatrix(const FbxAMatrix& a) : FbxAMatrix(a) {}
    FbxMatrix(const FbxVector4& vT, const FbxVector4& vR, const FbxVector4& vS) : FbxAMatrix(vT, vR, vS) {}

    // Splits the matrix into translation, rotation (Euler degrees), shearing, scaling and the sign
    // of its determinant.
    void GetElements(FbxVector4& vT, FbxVector4& vR, FbxVector4& vShearing, FbxVector4& vS,
                     double& dSign) const;
    using FbxAMatrix::GetElements;
};
} // namespace fbxsdk
