/*
 * Provides a stopwatch, a 4x4 float matrix and an axis-aligned box, with the operations that join
 * them. Points are row vectors: the matrix keeps its translation in elements 12 to 14, and in a
 * product A * B the left factor acts on a point first. Translating, rotating, scaling and
 * looking-at each multiply their own matrix in on the left, so the latest call acts on points
 * before the earlier ones. An empty box holds inverted extremes, which lets unions start from it
 * without a special case, while the operations that do arithmetic on its bounds test IsSet first.
 */
#include "framework/EktUtilities.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <utility>

namespace
{
constexpr float c_fRadiansPerDegree = 1.0f / 57.29578f;
// Squared lengths at or below this count as zero.
constexpr float c_fTinySquared = 1.1920929e-6f;

ekt::Vec3 Minus(const ekt::Vec3& a, const ekt::Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

ekt::Vec3 Cross(const ekt::Vec3& a, const ekt::Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Scales v to unit length; false, leaving v alone, when it is too short to have a direction.
bool Normalize(ekt::Vec3& v)
{
    const float fLengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written as a negated comparison so that a NaN length is refused too. The threshold is on the
    // square, so vectors shorter than about 0.0011 count as having no direction.
    if (!(fLengthSquared > c_fTinySquared))
        return false;
    const float fInverse = 1.0f / std::sqrt(fLengthSquared);
    v = {v.x * fInverse, v.y * fInverse, v.z * fInverse};
    return true;
}

ekt::Transform Zero()
{
    ekt::Transform cZero;
    // A new Transform is the identity, so its diagonal has to be cleared as well.
    std::fill(std::begin(cZero.m_afMatrix), std::end(cZero.m_afMatrix), 0.0f);
    return cZero;
}

template <class Operation>
ekt::Transform ElementWise(const ekt::Transform& a, const ekt::Transform& b, Operation fnOperation)
{
    ekt::Transform cResult;
    for (int i = 0; i < 16; ++i)
        cResult.m_afMatrix[i] = fnOperation(a.m_afMatrix[i], b.m_afMatrix[i]);
    return cResult;
}
} // namespace

CEktTimer::CEktTimer() : m_cStart(std::chrono::steady_clock::now()) {}

void CEktTimer::Init()
{
    m_cStart = std::chrono::steady_clock::now();
}

double CEktTimer::GetSec() const
{
    // Reading does not restart the clock; successive calls give growing times since construction
    // or the last Init.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_cStart).count();
}

namespace ekt
{
Transform::Transform()
{
    LoadIdentity();
}

void Transform::LoadIdentity()
{
    // The diagonal elements 0, 5, 10 and 15 are the multiples of 5.
    for (int i = 0; i < 16; ++i)
        m_afMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Transform::Set(const float afValues[4][4])
{
    Set(&afValues[0][0]);
}

void Transform::Set(const float* pValues)
{
    // The caller must supply 16 readable floats, in the same order as m_afMatrix; no length is
    // checked.
    std::copy(pValues, pValues + 16, m_afMatrix);
}

bool Transform::IsIdentity() const
{
    // The comparison is exact, without tolerance: a rotation undone by its opposite may still
    // answer false through rounding.
    return std::equal(std::begin(m_afMatrix), std::end(m_afMatrix), Transform().m_afMatrix);
}

Transform Transform::operator*(const Transform& cOther) const
{
    Transform cProduct;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            float fSum = 0.0f;
            for (int k = 0; k < 4; ++k)
                fSum += m_afMatrix[4 * i + k] * cOther.m_afMatrix[4 * k + j];
            cProduct.m_afMatrix[4 * i + j] = fSum;
        }
    }
    return cProduct;
}

Transform Transform::operator+(const Transform& cOther) const
{
    return ElementWise(*this, cOther, [](float a, float b) { return a + b; });
}

Transform Transform::operator-(const Transform& cOther) const
{
    return ElementWise(*this, cOther, [](float a, float b) { return a - b; });
}

// The move happens in the space before the existing transform: after Scale(2), Translate(1, 0, 0)
// sends the origin to (2, 0, 0), not (1, 0, 0).
void Transform::Translate(float x, float y, float z)
{
    Transform cTranslation;
    cTranslation.m_afMatrix[12] = x;
    cTranslation.m_afMatrix[13] = y;
    cTranslation.m_afMatrix[14] = z;
    *this = cTranslation * *this;
}

// Takes degrees. A positive angle turns X towards Y about Z: Rotate(90, 'Z') sends (1, 0, 0) to
// about (0, 1, 0). An unknown axis letter leaves the transform unchanged.
void Transform::Rotate(float fAngle, char chAxis)
{
    const float fRadians = fAngle * c_fRadiansPerDegree;
    const float c = std::cos(fRadians);
    const float s = std::sin(fRadians);
    // The cosine, sine, minus sine and cosine slots of each axis's rotation.
    std::array<int, 4> aiSlots{};
    switch (chAxis)
    {
        case 'X':
        case 'x':
            aiSlots = {5, 6, 9, 10};
            break;
        case 'Y':
        case 'y':
            aiSlots = {10, 8, 2, 0};
            break;
        case 'Z':
        case 'z':
            aiSlots = {0, 1, 4, 5};
            break;
        default:
            return;
    }
    Transform cRotation;
    cRotation.m_afMatrix[aiSlots[0]] = c;
    cRotation.m_afMatrix[aiSlots[1]] = s;
    cRotation.m_afMatrix[aiSlots[2]] = -s;
    cRotation.m_afMatrix[aiSlots[3]] = c;
    *this = cRotation * *this;
}

// The axis need not be unit length, as a copy is normalised; one too short to have a direction
// leaves the transform unchanged. The sign convention matches Rotate, so the axis (0, 0, 1) gives
// the same matrix as 'Z'.
void Transform::RotateAxis(float fAngle, const Vec3& vAxis)
{
    Vec3 a = vAxis;
    if (!Normalize(a))
        return;
    const float fRadians = fAngle * c_fRadiansPerDegree;
    const float c = std::cos(fRadians);
    const float s = std::sin(fRadians);
    const float t = 1.0f - c;
    Transform cRotation = Zero();
    float* m = cRotation.m_afMatrix;
    m[0] = t * a.x * a.x + c;
    m[1] = t * a.x * a.y + s * a.z;
    m[2] = t * a.x * a.z - s * a.y;
    m[4] = t * a.x * a.y - s * a.z;
    m[5] = t * a.y * a.y + c;
    m[6] = t * a.y * a.z + s * a.x;
    m[8] = t * a.x * a.z + s * a.y;
    m[9] = t * a.y * a.z - s * a.x;
    m[10] = t * a.z * a.z + c;
    m[15] = 1.0f;
    *this = cRotation * *this;
}

void Transform::Scale(float s)
{
    Scale(s, s, s);
}

// Elements 12 to 14 of the existing matrix keep their values, since the scale acts on points
// before that translation.
void Transform::Scale(float x, float y, float z)
{
    Transform cScale;
    cScale.m_afMatrix[0] = x;
    cScale.m_afMatrix[5] = y;
    cScale.m_afMatrix[10] = z;
    *this = cScale * *this;
}

// Builds a view transform that puts vPosition at the origin and the target on the negative Z axis:
// seen from (0, 0, 5) towards the origin with Y up, the origin lands at (0, 0, -5). When the
// target coincides with the position, or up is zero or nearly parallel to the view, nothing
// changes, not even the translation.
void Transform::LookAt(const Vec3& vPosition, const Vec3& vTarget, const Vec3& vUp)
{
    Vec3 f = Minus(vTarget, vPosition);
    Vec3 u = vUp;
    if (!Normalize(f) || !Normalize(u))
        return;
    // The side axis is normalised again: an up direction that is not square to the view would
    // otherwise shear the frame.
    Vec3 s = Cross(f, u);
    if (!Normalize(s))
        return;
    const Vec3 v = Cross(s, f);
    Transform cLook = Zero();
    float* m = cLook.m_afMatrix;
    const Vec3 vRows[3] = {s, v, {-f.x, -f.y, -f.z}};
    for (int i = 0; i < 3; ++i)
    {
        // The axes go into columns because points are row vectors; each output coordinate is then
        // the dot product with one axis.
        m[i] = vRows[i].x;
        m[4 + i] = vRows[i].y;
        m[8 + i] = vRows[i].z;
    }
    m[15] = 1.0f;
    *this = cLook * *this;
    // Called last so that it acts on points first: they are made relative to the eye before being
    // turned.
    Translate(-vPosition.x, -vPosition.y, -vPosition.z);
}

// The fourth column is ignored and there is no division by w, so a projective matrix would not
// give projected points.
Vec3 Transform::operator*(const Vec3& v) const
{
    const float* m = m_afMatrix;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}

// Answers the axis-aligned box around the eight moved corners, so a rotated box usually grows, and
// turning it back does not restore the original.
Region Transform::operator*(const Region& cRegion) const
{
    if (!cRegion.IsSet())
        return cRegion;
    const Vec3& a = cRegion.m_vMin;
    const Vec3& b = cRegion.m_vMax;
    Region cResult;
    for (int nCorner = 0; nCorner < 8; ++nCorner)
    {
        // Each bit picks the maximum on one axis: corner 5 is maximum x, minimum y, maximum z.
        const Vec3 vCorner((nCorner & 1) ? b.x : a.x, (nCorner & 2) ? b.y : a.y, (nCorner & 4) ? b.z : a.z);
        cResult = cResult ^ (*this * vCorner);
    }
    return cResult;
}

Region::Region()
{
    Initialize();
}

void Region::Initialize()
{
    // Minimum above maximum marks the empty region; the first point joined to it replaces both
    // bounds.
    m_vMin = {FLT_MAX, FLT_MAX, FLT_MAX};
    m_vMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
}

// The union of both boxes. An empty operand changes nothing, because its extremes lose each min
// and max.
Region Region::operator+(const Region& cOther) const
{
    Region cResult;
    cResult.m_vMin = {std::min(m_vMin.x, cOther.m_vMin.x), std::min(m_vMin.y, cOther.m_vMin.y),
                      std::min(m_vMin.z, cOther.m_vMin.z)};
    cResult.m_vMax = {std::max(m_vMax.x, cOther.m_vMax.x), std::max(m_vMax.y, cOther.m_vMax.y),
                      std::max(m_vMax.z, cOther.m_vMax.z)};
    return cResult;
}

// Moves the box by v, unlike operator^, which grows it to take in the point v.
Region Region::operator+(const Vec3& v) const
{
    if (!IsSet())
        return *this;
    Region cResult;
    cResult.m_vMin = {m_vMin.x + v.x, m_vMin.y + v.y, m_vMin.z + v.z};
    cResult.m_vMax = {m_vMax.x + v.x, m_vMax.y + v.y, m_vMax.z + v.z};
    return cResult;
}

Region Region::operator^(const Vec3& v) const
{
    Region cPoint;
    cPoint.m_vMin = v;
    cPoint.m_vMax = v;
    return *this + cPoint;
}

// Scales about the box's own centre: 2 to 4 on an axis, times 2, becomes 1 to 5. The sign of s is
// dropped, which keeps minimum and maximum in order.
Region Region::operator*(float s) const
{
    if (!IsSet())
        return *this;
    // Halves taken before sums and differences so that huge boxes do not overflow.
    const auto fnScaled = [s](float& fMin, float& fMax)
    {
        const float fCentre = 0.5f * fMin + 0.5f * fMax;
        const float fHalf = (0.5f * fMax - 0.5f * fMin) * std::fabs(s);
        fMin = fCentre - fHalf;
        fMax = fCentre + fHalf;
    };
    Region cResult = *this;
    fnScaled(cResult.m_vMin.x, cResult.m_vMax.x);
    fnScaled(cResult.m_vMin.y, cResult.m_vMax.y);
    fnScaled(cResult.m_vMin.z, cResult.m_vMax.z);
    return cResult;
}

// Scales about the origin instead: 2 to 4, times 2, becomes 4 to 8. A negative factor reverses the
// bounds, so they are swapped back: times -1 gives -4 to -2.
void Region::Scale(float s)
{
    if (!IsSet())
        return;
    const auto fnScaled = [s](float& fMin, float& fMax)
    {
        fMin *= s;
        fMax *= s;
        if (fMin > fMax)
            std::swap(fMin, fMax);
    };
    fnScaled(m_vMin.x, m_vMax.x);
    fnScaled(m_vMin.y, m_vMax.y);
    fnScaled(m_vMin.z, m_vMax.z);
}

// Means strictly inside on all six faces; a shared face answers false. Two separate boxes are not
// less than each other either way, so this is no ordering to sort by.
bool Region::operator<(const Region& cOther) const
{
    return cOther.m_vMin.x < m_vMin.x && cOther.m_vMin.y < m_vMin.y && cOther.m_vMin.z < m_vMin.z &&
           m_vMax.x < cOther.m_vMax.x && m_vMax.y < cOther.m_vMax.y && m_vMax.z < cOther.m_vMax.z;
}

float Region::AverageExtent() const
{
    if (!IsSet())
        return 0.0f;
    return ((m_vMax.x - m_vMin.x) + (m_vMax.y - m_vMin.y) + (m_vMax.z - m_vMin.z)) * 0.33333334f;
}

bool Region::IsSet() const
{
    // One bound that differs from its empty value is enough to count as set.
    return m_vMin.x != FLT_MAX || m_vMin.y != FLT_MAX || m_vMin.z != FLT_MAX || m_vMax.x != -FLT_MAX ||
           m_vMax.y != -FLT_MAX || m_vMax.z != -FLT_MAX;
}

Region Region::operator*(const Transform& cTransform) const
{
    return cTransform * *this;
}
} // namespace ekt
