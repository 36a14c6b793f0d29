#pragma once
// Small value types of the FBX scene objects: fixed-size double tuples for vector and colour
// properties, a text type, an array and a text list in the shapes the scene's callers use, and the
// value kinds a property can hold.

#include <cstdint>
#include <string>
#include <vector>

namespace fbxsdk
{
using FbxBool = bool;
using FbxInt = int;
using FbxUInt = unsigned int;
using FbxFloat = float;
using FbxDouble = double;
using FbxLongLong = std::int64_t;
using FbxULongLong = std::uint64_t;
using FbxUInt64 = std::uint64_t;
using FbxEnum = int;

// The value kinds of properties.
enum EFbxType
{
    eFbxUndefined,
    eFbxBool,
    eFbxInt,
    eFbxEnum,
    eFbxLongLong,
    eFbxULongLong,
    eFbxFloat,
    eFbxDouble,
    eFbxDouble2,
    eFbxDouble3,
    eFbxDouble4,
    eFbxDouble4x4,
    eFbxString,
    eFbxTime,
    eFbxReference, // holds no value: objects connect to it
    eFbxCompound   // holds no value: groups the properties named "Name|..."
};

// Whether a property of the kind holds a whole number (booleans, integers, enumerations and times).
inline bool IsIntegerKind(EFbxType eType)
{
    switch (eType)
    {
        case eFbxBool:
        case eFbxInt:
        case eFbxEnum:
        case eFbxLongLong:
        case eFbxULongLong:
        case eFbxTime:
            return true;
        default:
            return false;
    }
}

template <int N>
struct FbxDoubleN
{
    double mData[N] = {};

    FbxDoubleN() = default;
    double& operator[](int i) { return mData[i]; }
    double operator[](int i) const { return mData[i]; }
    bool operator==(const FbxDoubleN& other) const
    {
        for (int i = 0; i < N; ++i)
        {
            if (mData[i] != other.mData[i])
                return false;
        }
        return true;
    }
    bool operator!=(const FbxDoubleN& other) const { return !(*this == other); }
};

struct FbxDouble2 : FbxDoubleN<2>
{
    FbxDouble2() = default;
    FbxDouble2(double x, double y) { mData[0] = x, mData[1] = y; }
};

struct FbxDouble3 : FbxDoubleN<3>
{
    FbxDouble3() = default;
    FbxDouble3(double x, double y, double z) { mData[0] = x, mData[1] = y, mData[2] = z; }
};

struct FbxDouble4 : FbxDoubleN<4>
{
    FbxDouble4() = default;
    FbxDouble4(double x, double y, double z, double w)
    {
        mData[0] = x, mData[1] = y, mData[2] = z, mData[3] = w;
    }
};

// Sixteen doubles, row after row.
struct FbxDouble4x4 : FbxDoubleN<16>
{
};

struct FbxColor
{
    double mRed = 0.0;
    double mGreen = 0.0;
    double mBlue = 0.0;
    double mAlpha = 1.0;

    FbxColor() = default;
    FbxColor(double r, double g, double b, double a = 1.0) : mRed(r), mGreen(g), mBlue(b), mAlpha(a) {}
    bool operator==(const FbxColor& o) const
    {
        return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
    }
};

class FbxString
{
public:
    FbxString() = default;
    FbxString(const char* pText) : m_str(pText ? pText : "") {}
    FbxString(std::string str) : m_str(std::move(str)) {}

    const char* Buffer() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }
    std::size_t Size() const { return m_str.size(); }
    bool IsEmpty() const { return m_str.empty(); }

    FbxString& operator+=(const FbxString& other)
    {
        m_str += other.m_str;
        return *this;
    }
    friend FbxString operator+(FbxString a, const FbxString& b) { return a += b; }
    bool operator==(const FbxString& other) const { return m_str == other.m_str; }
    bool operator!=(const FbxString& other) const { return m_str != other.m_str; }
    bool operator==(const char* pText) const { return m_str == (pText ? pText : ""); }
    bool operator!=(const char* pText) const { return !(*this == pText); }
    bool operator<(const FbxString& other) const { return m_str < other.m_str; }

private:
    std::string m_str;
};

// A growable array with the index-based calls of the scene's interface.
template <class T>
class FbxArray
{
public:
    int GetCount() const { return static_cast<int>(m_v.size()); }
    int Size() const { return GetCount(); }
    T& operator[](int i) { return m_v[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return m_v[static_cast<std::size_t>(i)]; }
    T GetAt(int i) const { return m_v[static_cast<std::size_t>(i)]; }
    void SetAt(int i, const T& value) { m_v[static_cast<std::size_t>(i)] = value; }
    // Appends and returns the new element's index.
    int Add(const T& value)
    {
        m_v.push_back(value);
        return GetCount() - 1;
    }
    // The index of the first equal element, or -1.
    int Find(const T& value) const
    {
        for (std::size_t i = 0; i < m_v.size(); ++i)
        {
            if (m_v[i] == value)
                return static_cast<int>(i);
        }
        return -1;
    }
    void RemoveAt(int i) { m_v.erase(m_v.begin() + i); }
    void Clear() { m_v.clear(); }
    void Resize(int nCount) { m_v.resize(static_cast<std::size_t>(nCount)); }
    T* GetArray() { return m_v.data(); }
    const T* GetArray() const { return m_v.data(); }
    typename std::vector<T>::iterator begin() { return m_v.begin(); }
    typename std::vector<T>::iterator end() { return m_v.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_v.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_v.end(); }

private:
    std::vector<T> m_v;
};

class FbxStringList
{
public:
    int GetCount() const { return m_vStrings.GetCount(); }
    FbxString& operator[](int i) { return m_vStrings[i]; }
    const FbxString& operator[](int i) const { return m_vStrings[i]; }
    const char* GetStringAt(int i) const { return m_vStrings[i].Buffer(); }
    int Add(const char* pText) { return m_vStrings.Add(FbxString(pText)); }
    int Find(const char* pText) const { return m_vStrings.Find(FbxString(pText)); }
    void Clear() { m_vStrings.Clear(); }

private:
    FbxArray<FbxString> m_vStrings;
};
} // namespace fbxsdk
