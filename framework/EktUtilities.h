#pragma once
// Small stand-alone utilities of the ekt family: CEktTimer, a stopwatch in seconds since Init;
// ekt::Transform, a 4 x 4 matrix with the post-multiplying operations of a fixed-function graphics
// pipeline; and ekt::Region, an axis-aligned box. Angles are in degrees.

#include <chrono>

class CEktTimer
{
public:
    // Init is the moment of construction until called.
    CEktTimer();

    void Init();
    // Seconds since Init, on a monotonic clock.
    double GetSec() const;

private:
    std::chrono::steady_clock::time_point m_cStart;
};

namespace ekt
{
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}
};

class Region;

// Stored column after column as fixed-function matrices are: m_afMatrix[12..14] hold the translation,
// and a point p is transformed as M p. Translate, Rotate, Scale and LookAt multiply their matrix on the
// right, so the operation called last acts on points first.
class Transform
{
public:
    // The identity.
    Transform();

    void LoadIdentity();
    // Copies 16 values in storage order: afValues[i][j] to m_afMatrix[4 i + j].
    void Set(const float afValues[4][4]);
    void Set(const float* pValues);
    bool IsIdentity() const;

    // P[4i + j] = sum over k of this[4i + k] x cOther[4k + j]: as matrices, cOther x this.
    Transform operator*(const Transform& cOther) const;
    Transform operator+(const Transform& cOther) const;
    Transform operator-(const Transform& cOther) const;

    void Translate(float x, float y, float z);
    // About the axis 'X', 'Y' or 'Z' (either case); any other letter leaves the matrix unchanged.
    void Rotate(float fAngle, char chAxis);
    // About an arbitrary axis; an axis of (near) zero length leaves the matrix unchanged.
    void RotateAxis(float fAngle, const Vec3& vAxis);
    void Scale(float s);
    void Scale(float x, float y, float z);
    // A viewing transform from vPosition towards vTarget with vUp pointing up. Leaves the matrix
    // unchanged when the position is the target, or the up direction is zero or along the view.
    void LookAt(const Vec3& vPosition, const Vec3& vTarget, const Vec3& vUp);

    // The point transformed, translation included.
    Vec3 operator*(const Vec3& v) const;
    // The box around the region's eight transformed corners; an empty region stays empty.
    Region operator*(const Region& cRegion) const;

    float m_afMatrix[16];
};

// An axis-aligned box. A new region is empty (minimum +FLT_MAX, maximum -FLT_MAX on every axis);
// operations keep an empty region empty and the minimum at most the maximum.
class Region
{
public:
    Region();

    void Initialize();

    // The union.
    Region operator+(const Region& cOther) const;
    // Both corners moved by v.
    Region operator+(const Vec3& v) const;
    // Extended to contain the point v.
    Region operator^(const Vec3& v) const;
    // Scaled about its centre: half-extents times |s|.
    Region operator*(float s) const;
    // Both corners scaled by s about the origin.
    void Scale(float s);
    // True when this region lies strictly inside cOther on every axis.
    bool operator<(const Region& cOther) const;
    // The mean of the three extents; 0 for an empty region.
    float AverageExtent() const;
    // False only while every corner value is still at its empty value.
    bool IsSet() const;
    // The same as cTransform * this.
    Region operator*(const Transform& cTransform) const;

    Vec3 m_vMin;
    Vec3 m_vMax;
};
} // namespace ekt
