#pragma once
// Small single-precision vector types on which geometry, properties and drawing rest: positions,
// directions, texture coordinates, curve control points, mouse coordinates and colours.
//
// They are plain values: no virtual functions, no heap storage, fields packed without gaps (an array of
// OrlVec3 is an array of floats, three per element). The arithmetic is inline because it runs in the
// inner loops of generation; equality compares components exactly. Angles are in degrees everywhere
// except OrlVec2::Rotate, which takes radians.

#include <cmath>
#include <iosfwd>
#include <string>
#include <vector>

// Degrees to radians and back, in single precision. Every angle conversion of the math types uses them.
constexpr float kOrlDegreesToRadians = 0.017453292f;
constexpr float kOrlRadiansToDegrees = 57.295776f;

struct OrlVec2
{
    float x, y;

    constexpr OrlVec2() : x(0.0f), y(0.0f) {}
    constexpr OrlVec2(float fX, float fY) : x(fX), y(fY) {}

    static const OrlVec2 kZero;
    static const OrlVec2 kOne;
    static const OrlVec2 kUnitX;
    static const OrlVec2 kUnitY;

    constexpr OrlVec2 operator+(const OrlVec2& v) const { return OrlVec2(x + v.x, y + v.y); }
    constexpr OrlVec2 operator-(const OrlVec2& v) const { return OrlVec2(x - v.x, y - v.y); }
    constexpr OrlVec2 operator-() const { return OrlVec2(-x, -y); }
    constexpr OrlVec2 operator*(float f) const { return OrlVec2(x * f, y * f); }
    constexpr OrlVec2 operator/(float f) const { return OrlVec2(x / f, y / f); }
    OrlVec2& operator+=(const OrlVec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    OrlVec2& operator-=(const OrlVec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    OrlVec2& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    OrlVec2& operator/=(float f)
    {
        x /= f;
        y /= f;
        return *this;
    }
    constexpr bool operator==(const OrlVec2& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const OrlVec2& v) const { return !(*this == v); }

    constexpr float Dot(const OrlVec2& v) const { return x * v.x + y * v.y; }
    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Turns the vector counter-clockwise by an angle in radians.
    void Rotate(const float& fRadians)
    {
        const float fCos = std::cos(fRadians);
        const float fSin = std::sin(fRadians);
        const float fX = x * fCos - y * fSin;
        y = x * fSin + y * fCos;
        x = fX;
    }
};

struct OrlIVec2
{
    int x, y;

    constexpr OrlIVec2() : x(0), y(0) {}
    constexpr OrlIVec2(int nX, int nY) : x(nX), y(nY) {}

    static const OrlIVec2 kZero;
    static const OrlIVec2 kOne;
    static const OrlIVec2 kUnitX;
    static const OrlIVec2 kUnitY;

    constexpr OrlIVec2 operator+(const OrlIVec2& v) const { return OrlIVec2(x + v.x, y + v.y); }
    constexpr OrlIVec2 operator-(const OrlIVec2& v) const { return OrlIVec2(x - v.x, y - v.y); }
    constexpr OrlIVec2 operator-() const { return OrlIVec2(-x, -y); }
    constexpr OrlIVec2 operator*(int n) const { return OrlIVec2(x * n, y * n); }
    OrlIVec2& operator+=(const OrlIVec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    OrlIVec2& operator-=(const OrlIVec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr bool operator==(const OrlIVec2& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const OrlIVec2& v) const { return !(*this == v); }
};

struct OrlVec3
{
    float x, y, z;

    constexpr OrlVec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr OrlVec3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    static const OrlVec3 kZero;
    static const OrlVec3 kOne;
    static const OrlVec3 kUnitX;
    static const OrlVec3 kUnitY;
    static const OrlVec3 kUnitZ;

    // Component 0, 1 or 2.
    float& operator[](int nIndex) { return nIndex == 0 ? x : (nIndex == 1 ? y : z); }
    constexpr float operator[](int nIndex) const { return nIndex == 0 ? x : (nIndex == 1 ? y : z); }

    constexpr OrlVec3 operator+(const OrlVec3& v) const { return OrlVec3(x + v.x, y + v.y, z + v.z); }
    constexpr OrlVec3 operator-(const OrlVec3& v) const { return OrlVec3(x - v.x, y - v.y, z - v.z); }
    constexpr OrlVec3 operator-() const { return OrlVec3(-x, -y, -z); }
    constexpr OrlVec3 operator*(float f) const { return OrlVec3(x * f, y * f, z * f); }
    constexpr OrlVec3 operator/(float f) const { return OrlVec3(x / f, y / f, z / f); }
    OrlVec3& operator+=(const OrlVec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    OrlVec3& operator-=(const OrlVec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    OrlVec3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    OrlVec3& operator/=(float f)
    {
        x /= f;
        y /= f;
        z /= f;
        return *this;
    }
    constexpr bool operator==(const OrlVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const OrlVec3& v) const { return !(*this == v); }

    constexpr float Dot(const OrlVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: kUnitX.Cross(kUnitY) is kUnitZ.
    constexpr OrlVec3 Cross(const OrlVec3& v) const
    {
        return OrlVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    float DistanceTo(const OrlVec3& v) const { return (*this - v).Length(); }

    // Scales the vector to length 1; a vector whose squared length is exactly 0 is left as it is.
    void Normalize()
    {
        const float fLengthSquared = LengthSquared();
        if (fLengthSquared == 0.0f)
        {
            return;
        }
        const float fLength = std::sqrt(fLengthSquared);
        x /= fLength;
        y /= fLength;
        z /= fLength;
    }

    // Angle between the two vectors in degrees, 0..180; 0 when either has length 0.
    float AngleTo(const OrlVec3& v) const { return AngleForDivisor(v, Length() * v.Length()); }
    // The same for an argument already of unit length: only this vector's length divides.
    float AngleToRightNormalized(const OrlVec3& v) const { return AngleForDivisor(v, Length()); }
    // The same with this vector's length given (fLength == Length()), for callers that keep it.
    float AngleToWithLength(const OrlVec3& v, float fLength) const
    {
        return AngleForDivisor(v, fLength * v.Length());
    }

    // "(X:1, Y:0.5, Z:-2)": six significant digits per component, as printf's %g.
    std::string String() const;

private:
    float AngleForDivisor(const OrlVec3& v, float fDivisor) const
    {
        if (fDivisor == 0.0f)
        {
            return 0.0f;
        }
        const float fCos = Dot(v) / fDivisor;
        if (fCos >= 1.0f)
        {
            return 0.0f;
        }
        if (fCos <= -1.0f)
        {
            return 180.0f;
        }
        return std::acos(fCos) * kOrlRadiansToDegrees;
    }
};

// Colours (r, g, b, a, each 0..1), rotations as axis and angle (x, y, z = axis, w = degrees) and
// quaternions (x, y, z, w).
struct OrlVec4
{
    float x, y, z, w;

    constexpr OrlVec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr OrlVec4(float fX, float fY, float fZ, float fW) : x(fX), y(fY), z(fZ), w(fW) {}

    static const OrlVec4 kZero;
    static const OrlVec4 kOne;
    static const OrlVec4 kUnitX;
    static const OrlVec4 kUnitY;
    static const OrlVec4 kUnitZ;
    static const OrlVec4 kUnitW;

    constexpr OrlVec4 operator+(const OrlVec4& v) const
    {
        return OrlVec4(x + v.x, y + v.y, z + v.z, w + v.w);
    }
    constexpr OrlVec4 operator-(const OrlVec4& v) const
    {
        return OrlVec4(x - v.x, y - v.y, z - v.z, w - v.w);
    }
    constexpr OrlVec4 operator-() const { return OrlVec4(-x, -y, -z, -w); }
    constexpr OrlVec4 operator*(float f) const { return OrlVec4(x * f, y * f, z * f, w * f); }
    constexpr OrlVec4 operator/(float f) const { return OrlVec4(x / f, y / f, z / f, w / f); }
    OrlVec4& operator+=(const OrlVec4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    OrlVec4& operator-=(const OrlVec4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    OrlVec4& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        w *= f;
        return *this;
    }
    OrlVec4& operator/=(float f)
    {
        x /= f;
        y /= f;
        z /= f;
        w /= f;
        return *this;
    }
    constexpr bool operator==(const OrlVec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    constexpr bool operator!=(const OrlVec4& v) const { return !(*this == v); }

    constexpr float Dot(const OrlVec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Reads this vector as (hue in degrees, saturation, value, alpha) and writes red, green, blue and
    // alpha into afRgba[0..3]. Any hue is accepted; it is brought into [0, 360).
    void ConvertHsvToRgb(float* afRgba) const;
    // Reads this vector as (red, green, blue, alpha) and writes hue in degrees [0, 360), saturation,
    // value and alpha into afHsva[0..3]. Black gives hue 0 and saturation 1, greys hue 0.
    void ConvertRgbToHsv(float* afHsva) const;
    // Sets this vector to an opaque, fully saturated colour whose hue lies in the middle of the widest
    // gap between the hues of the given colours (a random hue, from OrlRandom::Next(), when the list is empty).
    void MakeBestColor(const std::vector<OrlVec4>& vColors);
};

constexpr OrlVec2 operator*(float f, const OrlVec2& v)
{
    return v * f;
}
constexpr OrlVec3 operator*(float f, const OrlVec3& v)
{
    return v * f;
}
constexpr OrlVec4 operator*(float f, const OrlVec4& v)
{
    return v * f;
}

inline constexpr OrlVec2 OrlVec2::kZero{0.0f, 0.0f};
inline constexpr OrlVec2 OrlVec2::kOne{1.0f, 1.0f};
inline constexpr OrlVec2 OrlVec2::kUnitX{1.0f, 0.0f};
inline constexpr OrlVec2 OrlVec2::kUnitY{0.0f, 1.0f};

inline constexpr OrlIVec2 OrlIVec2::kZero{0, 0};
inline constexpr OrlIVec2 OrlIVec2::kOne{1, 1};
inline constexpr OrlIVec2 OrlIVec2::kUnitX{1, 0};
inline constexpr OrlIVec2 OrlIVec2::kUnitY{0, 1};

inline constexpr OrlVec3 OrlVec3::kZero{0.0f, 0.0f, 0.0f};
inline constexpr OrlVec3 OrlVec3::kOne{1.0f, 1.0f, 1.0f};
inline constexpr OrlVec3 OrlVec3::kUnitX{1.0f, 0.0f, 0.0f};
inline constexpr OrlVec3 OrlVec3::kUnitY{0.0f, 1.0f, 0.0f};
inline constexpr OrlVec3 OrlVec3::kUnitZ{0.0f, 0.0f, 1.0f};

inline constexpr OrlVec4 OrlVec4::kZero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr OrlVec4 OrlVec4::kOne{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr OrlVec4 OrlVec4::kUnitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr OrlVec4 OrlVec4::kUnitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr OrlVec4 OrlVec4::kUnitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr OrlVec4 OrlVec4::kUnitW{0.0f, 0.0f, 0.0f, 1.0f};

// Readable forms for logs and test messages, nine significant digits per component.
std::ostream& operator<<(std::ostream& os, const OrlVec2& v);
std::ostream& operator<<(std::ostream& os, const OrlIVec2& v);
std::ostream& operator<<(std::ostream& os, const OrlVec3& v);
std::ostream& operator<<(std::ostream& os, const OrlVec4& v);
