#pragma once
// Data types and the variant cell of property values.
//
// OrlDataType names the kinds of value a property can hold; its numbers are stored in documents and
// property records and must never change. OrlVariant is the untyped 4-byte cell in which a property
// keeps a one-word value: it does not know its own type (the owner does) and is read through one of
// four views: signed, unsigned, float, or its first byte as a bool.

#include <cstdint>
#include <cstring>
#include <type_traits>

// Fixed underlying type: any number read from a document is a valid value (types 22 and above are
// made by the application), and the type can be declared ahead where only its name is needed.
enum OrlDataType : int
{
    ORL_UNINITIALIZED = 0,
    ORL_BOOLEAN = 2,
    ORL_INTEGER = 3,
    ORL_REAL = 4,
    ORL_STRING = 6,
    ORL_FILENAME = 7,
    ORL_FOLDER = 8,
    ORL_COLOR = 9,
    ORL_INTERPOLATED_COLOR = 10,
    ORL_INPUT_OBJECT = 16,
    ORL_DISPLAY_OBJECT = 17,
    ORL_DISPLAY_SYSTEM = 18,
    ORL_MANIPULATOR_OBJECT = 19,
    ORL_CONTAINER_OBJECT = 20,
    // Made through the application's custom-property factory.
    ORL_CURVE = 22,
    ORL_UV_PATCH = 23,
};

// The display name of a data type as messages print it; "Unknown" for a number without one.
const char* OrlDataTypeName(OrlDataType type);

class OrlVariant
{
public:
    OrlVariant() = default;
    explicit OrlVariant(OrlDataType type) { SetDataType(type); }

    // Resets all four bytes to the type's initial value: opaque white for Color, 0 otherwise.
    void SetDataType(OrlDataType type);

    OrlVariant& operator=(float value)
    {
        std::memcpy(m_aBytes, &value, sizeof(value));
        return *this;
    }
    // Narrowed to float, rounded to nearest.
    OrlVariant& operator=(double value) { return *this = static_cast<float>(value); }
    OrlVariant& operator=(int value)
    {
        std::memcpy(m_aBytes, &value, sizeof(value));
        return *this;
    }
    OrlVariant& operator=(unsigned int value)
    {
        std::memcpy(m_aBytes, &value, sizeof(value));
        return *this;
    }
    // Writes 0 or 1 into the first byte only; the other three bytes keep what they held.
    OrlVariant& operator=(bool value)
    {
        m_aBytes[0] = value ? 1 : 0;
        return *this;
    }

    // The four bytes through each view, whatever was stored last.
    int GetInt() const { return Read<int>(); }
    unsigned int GetUnsigned() const { return Read<unsigned int>(); }
    float GetFloat() const { return Read<float>(); }
    bool GetBool() const { return m_aBytes[0] != 0; }

    // Byte-for-byte comparison (a float NaN equals itself, 0.0 and -0.0 differ).
    bool operator==(const OrlVariant& other) const { return std::memcmp(m_aBytes, other.m_aBytes, 4) == 0; }
    bool operator!=(const OrlVariant& other) const { return !(*this == other); }

private:
    template <typename T>
    T Read() const
    {
        static_assert(sizeof(T) == 4, "variant views are 4 bytes");
        T value;
        std::memcpy(&value, m_aBytes, sizeof(value));
        return value;
    }

    unsigned char m_aBytes[4] = {0, 0, 0, 0};
};

static_assert(sizeof(OrlVariant) == 4, "OrlVariant is one 4-byte cell");
static_assert(std::is_trivially_copyable<OrlVariant>::value, "OrlVariant is copied byte for byte");
