/*
 * Holds one typed value with its clamp range, optional enumeration names and changed flag, and
 * gives plain base answers for history, connections and expressions. Reads call PullData before
 * they look at m_cValue, and numeric reads are clamped on the way out without being written back.
 * Most setters compare first and call ValueChanged only when the value differs; text lives apart
 * in m_strValue. Clamp bounds are kept as floats whatever the type, and integer calls turn them
 * into int limits on use. The data type steers these conversions, so it has to be set before
 * ResetClamp, SetEnumerationNames or SetAsDouble.
 */
#include "framework/OrlProperty.h"

#include "framework/OrlNumeric.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
// Clamp bounds of this magnitude or more are open for integers.
constexpr float c_fOpenIntegerBound = 1073741824.0f;
// One above the lowest 32-bit int, so that the open range is symmetrical; GetAsInt therefore
// returns -2147483647 for a stored -2147483648.
constexpr int c_nOpenMinimum = -2147483647;
constexpr int c_nOpenMaximum = 2147483647;

// Truncates toward zero, saturating at the open integer bounds (NaN gives 0).
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(c_nOpenMinimum))
        return c_nOpenMinimum;
    // As a float this bound rounds up to 2147483648, which no int can hold. Testing with >=
    // catches that value before the cast below, where it would be undefined.
    if (value >= static_cast<float>(c_nOpenMaximum))
        return c_nOpenMaximum;
    return static_cast<int>(value);
}

// A colour channel in 0..1 (NaN as 0) scaled to 0..255, truncated.
unsigned int ChannelByte(float channel)
{
    // NaN is tested first because it would pass through both min and max and make the cast
    // undefined. Truncation means 0.5 gives 127, and only a full 1.0 reaches 255.
    const float limited = std::isnan(channel) ? 0.0f : std::min(std::max(channel, 0.0f), 1.0f);
    return static_cast<unsigned int>(limited * 255.0f);
}
} // namespace

OrlProperty::OrlProperty(const std::string& name, OrlPropertyContainer* container, OrlDataType type,
                         bool saved)
    : m_cValue(type), m_pContainer(container), m_eDataType(type), m_eOffsetType(ORL_UNINITIALIZED),
      m_bGuiEditable(true), m_bLinked(true), m_bChanged(true), m_bSaved(saved)
{
    OrlBase::SetName(name);
    ResetClamp();
}

// Starts with an open clamp range and no offset type, which the assignment leaves alone. The
// container is taken here because the assignment does not copy it.
OrlProperty::OrlProperty(const OrlProperty& other)
    : OrlBase(), m_pContainer(other.m_pContainer), m_fClampMin(-FLT_MAX), m_fClampMax(FLT_MAX),
      m_eDataType(ORL_UNINITIALIZED), m_eOffsetType(ORL_UNINITIALIZED)
{
    *this = other;
}

OrlProperty& OrlProperty::operator=(const OrlProperty& other)
{
    if (this == &other)
        return *this;
    // The container stays: a property reports its changes to the container that owns it.
    m_eDataType = other.m_eDataType;
    // Written straight into the member, so an assignment does not call ValueChanged; the changed
    // flag is taken from the source instead.
    m_cValue = other.m_cValue;
    m_bChanged.store(other.m_bChanged.load());
    m_bGuiEditable.store(other.m_bGuiEditable.load());
    // A deep copy: each property owns its lists, so a later SetEnumerationNames on one does not
    // alter the other.
    if (other.m_pEnumeration)
        m_pEnumeration = std::make_unique<SEnumeration>(*other.m_pEnumeration);
    else
        m_pEnumeration.reset();
    // A source without a display name of its own leaves the one already held here in place.
    if (!other.m_strDisplayName.empty())
        m_strDisplayName = other.GetDisplayName();
    return *this;
}

OrlProperty::~OrlProperty() = default;

double OrlProperty::GetAsDouble()
{
    // An Integer's or Boolean's bytes read as a float would be a meaningless tiny number.
    if (m_eDataType == ORL_INTEGER)
        return GetAsInt();
    PullData();
    if (m_eDataType == ORL_BOOLEAN)
        return m_cValue.GetBool() ? 1.0 : 0.0;
    // A NaN passes through the clamp unchanged, so callers can receive one.
    return ClampFloat(m_cValue.GetFloat());
}

unsigned int OrlProperty::GetAsColor()
{
    PullData();
    return m_cValue.GetUnsigned();
}

bool OrlProperty::SetAsColor(unsigned int color)
{
    OrlVariant value;
    value = color;
    StoreIfDifferent(value);
    return true;
}

bool OrlProperty::SetAsColor(float red, float green, float blue, float alpha)
{
    // Red goes in the lowest byte and alpha in the highest: (1, 0.5, 0, 1) packs to 0xFF007FFF.
    // The bytes are unsigned, so shifting alpha into the top bit does not overflow.
    return OrlProperty::SetAsColor(ChannelByte(red) | ChannelByte(green) << 8 | ChannelByte(blue) << 16 |
                                   ChannelByte(alpha) << 24);
}

void OrlProperty::SetGuiEditable(bool editable)
{
    m_bGuiEditable.store(editable, std::memory_order_relaxed);
}

std::string OrlProperty::GetDisplayName() const
{
    return m_strDisplayName.empty() ? GetName() : m_strDisplayName;
}

// The range is a fixed 0 to 1, whatever clamp is set; GetClamp reports the real bounds.
bool OrlProperty::GetRange(double& minimum, double& maximum)
{
    minimum = 0.0;
    maximum = 1.0;
    return true;
}

bool OrlProperty::HasChanged() const
{
    return m_bChanged.load(std::memory_order_relaxed);
}

OrlPropertyHistory* OrlProperty::GetHistory(bool)
{
    return nullptr;
}

bool OrlProperty::IsMultiProperty() const
{
    return false;
}

bool OrlProperty::IsSplineProperty() const
{
    return false;
}

// An empty name is ignored, so a display name once set cannot be cleared through this call.
void OrlProperty::SetDisplayName(const std::string& name)
{
    if (!name.empty())
        m_strDisplayName = name;
}

OrlProperty* OrlProperty::GetIndependentProperty() const
{
    return nullptr;
}

void OrlProperty::SetOffsetProperty(COffsetProperty* offset, OrlDataType type)
{
    m_pOffsetProperty = offset;
    m_eOffsetType = type;
}

// Getters

int OrlProperty::GetAsInt()
{
    PullData();
    // The minimum is applied last, so it wins if the bounds are inverted. The stored value stays
    // unclamped, and widening the range later brings it back.
    return std::max(std::min(m_cValue.GetInt(), IntegerMaximum()), IntegerMinimum());
}

std::string OrlProperty::GetAsString()
{
    PullData();
    return m_strValue;
}

// With a value list, the name at the position of the first match is used; without one, the value
// itself is the index. For names Off, Low, High and values 0, 10, 20, a value of 10 gives "Low"
// and 15 gives "15". An empty name also falls back to the number.
std::string OrlProperty::GetEnumerationString()
{
    const int value = GetAsInt();
    const std::string* name = nullptr;
    if (IsEnumerated())
    {
        const std::vector<std::string>& names = m_pEnumeration->m_vNames;
        const std::vector<int>& values = m_pEnumeration->m_vValues;
        if (!values.empty())
        {
            const auto found = std::find(values.begin(), values.end(), value);
            const std::size_t position = static_cast<std::size_t>(found - values.begin());
            // Both tests are needed: a missing value gives a position equal to the value count,
            // which may still be a valid index when there are more names than values.
            if (found != values.end() && position < names.size())
                name = &names[position];
        }
        else if (value >= 0 && static_cast<std::size_t>(value) < names.size())
        {
            name = &names[static_cast<std::size_t>(value)];
        }
    }
    return name && !name->empty() ? *name : OrlFormatInt(value);
}

OrlProperty::operator bool()
{
    PullData();
    return m_cValue.GetBool();
}

// Hands out the stored value as it is, without the clamping of GetAsInt and GetAsDouble.
OrlProperty::operator OrlVariant()
{
    PullData();
    return m_cValue;
}

// Setters

bool OrlProperty::SetAsBool(bool value)
{
    if (m_cValue.GetBool() != value)
    {
        m_cValue = value;
        ValueChanged();
    }
    return true;
}

bool OrlProperty::SetAsInt(int value)
{
    // The comparison uses the value before clamping. With a maximum of 10 already stored, setting
    // 15 stores 10 again and still calls ValueChanged.
    if (m_cValue.GetInt() != value)
    {
        m_cValue = std::max(std::min(value, IntegerMaximum()), IntegerMinimum());
        ValueChanged();
    }
    return true;
}

bool OrlProperty::SetAsDouble(double value)
{
    if (std::isnan(value))
        return false;
    switch (m_eDataType)
    {
        case ORL_INTEGER:
            return SetAsInt(OrlRoundToInt(value));
        case ORL_BOOLEAN:
            // Only a rounded number above 0 counts as true, so negative input gives false.
            return SetAsBool(OrlRoundToInt(value) > 0);
        case ORL_STRING:
        case ORL_FILENAME:
        case ORL_FOLDER:
        case ORL_COLOR:
        case ORL_INTERPOLATED_COLOR:
        case ORL_INPUT_OBJECT:
        case ORL_DISPLAY_OBJECT:
        case ORL_DISPLAY_SYSTEM:
        case ORL_MANIPULATOR_OBJECT:
        case ORL_CONTAINER_OBJECT:
            // Their four bytes are a colour or nothing: a float's bit pattern would be read as one.
            return false;
        default:
            break;
    }
    // The float is widened and compared as a double, so 0.5 set twice is one change, while 0.1,
    // which a float cannot hold exactly, counts as a change each time.
    const double stored = m_cValue.GetFloat();
    // Written as "not equal" so that a NaN on either side counts as a change.
    if (!(value == stored))
    {
        // Clamping happens in double, before narrowing: with the open range, 1e300 becomes FLT_MAX
        // instead of overflowing in the cast.
        const double clamped =
            std::max(std::min(value, static_cast<double>(m_fClampMax)), static_cast<double>(m_fClampMin));
        m_cValue = static_cast<float>(clamped);
        ValueChanged();
    }
    return true;
}

// Does not compare with the old text, so setting the same string again still calls ValueChanged.
bool OrlProperty::SetAsString(const std::string& value)
{
    m_strValue = value;
    ValueChanged();
    return true;
}

bool OrlProperty::SetAsVariant(const OrlVariant& value)
{
    StoreIfDifferent(value);
    return true;
}

// Stores the variant without clamping or checking it against the data type. The result tells
// whether anything was stored, but the setters above return true either way.
bool OrlProperty::StoreIfDifferent(const OrlVariant& value)
{
    if (m_cValue == value)
        return false;
    m_cValue = value;
    ValueChanged();
    return true;
}

// Clamp range

void OrlProperty::SetClamp(int minimum, int maximum)
{
    if (m_eDataType != ORL_INTEGER && OrlSysApp::m_pOrlSysApp)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<warning> Integer version of OrlProperty::SetClamp called on property [%s] of type [%s]\n",
            GetFullName().c_str(), OrlDataTypeName(m_eDataType));
    // The range is set even after the warning, and the stored value is not adjusted to it. Floats
    // hold whole numbers exactly only up to 16777216, so a bound of 16777217 becomes 16777216.
    m_fClampMin = static_cast<float>(minimum);
    m_fClampMax = static_cast<float>(maximum);
}

void OrlProperty::SetClamp(float minimum, float maximum)
{
    if (m_eDataType != ORL_REAL && OrlSysApp::m_pOrlSysApp)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<warning> Double/float version of OrlProperty::SetClamp called on property [%s] of type [%s]\n",
            GetFullName().c_str(), OrlDataTypeName(m_eDataType));
    m_fClampMin = minimum;
    m_fClampMax = maximum;
}

int OrlProperty::GetClamp(int& minimum, int& maximum) const
{
    minimum = TruncateToInt(m_fClampMin);
    maximum = TruncateToInt(m_fClampMax);
    // Bit 1 means a lower limit is set, bit 2 an upper one. A range of 0 to 100 gives 3; 0 to
    // 2147483647 gives 1, because that maximum counts as open.
    return (m_fClampMin > -c_fOpenIntegerBound ? 1 : 0) | (m_fClampMax < c_fOpenIntegerBound ? 2 : 0);
}

int OrlProperty::GetClamp(float& minimum, float& maximum) const
{
    minimum = std::max(std::min(m_fClampMin, FLT_MAX), -FLT_MAX);
    maximum = std::max(std::min(m_fClampMax, FLT_MAX), -FLT_MAX);
    // Here only FLT_MAX or beyond is open, so a maximum of 2e9 sets bit 2 although the integer
    // version reports it as open.
    return (m_fClampMin > -FLT_MAX ? 1 : 0) | (m_fClampMax < FLT_MAX ? 2 : 0);
}

void OrlProperty::ResetClamp()
{
    if (m_eDataType == ORL_BOOLEAN)
    {
        m_fClampMin = 0.0f;
        m_fClampMax = 1.0f;
    }
    else
    {
        m_fClampMin = -FLT_MAX;
        m_fClampMax = FLT_MAX;
    }
}

int OrlProperty::IntegerMinimum() const
{
    // Written so that a NaN bound reads as open.
    return m_fClampMin > -c_fOpenIntegerBound ? TruncateToInt(m_fClampMin) : c_nOpenMinimum;
}

int OrlProperty::IntegerMaximum() const
{
    // Fractional bounds are cut toward zero, so a maximum of 10.7 limits integers to 10.
    return m_fClampMax < c_fOpenIntegerBound ? TruncateToInt(m_fClampMax) : c_nOpenMaximum;
}

float OrlProperty::ClampFloat(float value) const
{
    return std::max(std::min(value, m_fClampMax), m_fClampMin);
}

// Enumeration

bool OrlProperty::SetEnumerationNames(const std::vector<std::string>& names, const std::vector<int>& values)
{
    if (m_eDataType != ORL_INTEGER)
        return false;
    if (!m_pEnumeration)
        m_pEnumeration = std::make_unique<SEnumeration>();
    // The two lists may differ in length; lookups check each index against the list they read
    // from.
    m_pEnumeration->m_vNames = names;
    m_pEnumeration->m_vValues = values;
    return true;
}

bool OrlProperty::GetEnumerationNames(std::vector<std::string>& names, std::vector<int>& values) const
{
    if (!IsEnumerated())
        return false;
    names = m_pEnumeration->m_vNames;
    values = m_pEnumeration->m_vValues;
    return true;
}

bool OrlProperty::IsEnumerated() const
{
    return m_eDataType == ORL_INTEGER && m_pEnumeration && !m_pEnumeration->m_vNames.empty();
}

// Can be true while IsEnumerated is false, when values were given without names.
bool OrlProperty::IsEnumeratedWithValues() const
{
    return m_eDataType == ORL_INTEGER && m_pEnumeration && !m_pEnumeration->m_vValues.empty();
}

void OrlProperty::ClampEnumeration(int value)
{
    if (!m_pEnumeration)
        return;
    const std::vector<int>& values = m_pEnumeration->m_vValues;
    // Stores only what differs from the stored value, so that reading an enumeration that is in range
    // writes nothing (getters may run on several threads at once).
    if (!values.empty())
    {
        // A value missing from the list falls back to the first listed one. It is written
        // directly, so ValueChanged is not called.
        if (std::find(values.begin(), values.end(), value) == values.end() && m_cValue.GetInt() != values[0])
            m_cValue = values[0];
        return;
    }
    const int last = static_cast<int>(m_pEnumeration->m_vNames.size()) - 1;
    // The lower limit is applied last, so an empty name list, where last is -1, gives 0.
    const int clamped = std::max(std::min(value, last), 0);
    // Has to run before the store below, which makes the stored value equal to clamped. With three
    // names, a value of 7 clamps to 2 and sets the flag; a later in-range value that differs from
    // the stored one clears it.
    if (clamped != value && !m_bEnumerationClamped.load(std::memory_order_relaxed))
        m_bEnumerationClamped.store(true, std::memory_order_relaxed);
    else if (m_cValue.GetInt() != clamped)
        m_bEnumerationClamped.store(false, std::memory_order_relaxed);
    if (m_cValue.GetInt() != clamped)
        m_cValue = clamped;
}

// The reverse of GetEnumerationString: an exact match on the name, the first one if names repeat.
// On failure, value is left untouched.
bool OrlProperty::GetValueForEnumerationString(const std::string& name, int& value) const
{
    if (!IsEnumerated())
        return false;
    const std::vector<std::string>& names = m_pEnumeration->m_vNames;
    const std::vector<int>& values = m_pEnumeration->m_vValues;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return false;
    const std::size_t index = static_cast<std::size_t>(found - names.begin());
    if (values.empty())
    {
        value = static_cast<int>(index);
        return true;
    }
    // A name past the end of the value list has no value.
    if (index >= values.size())
        return false;
    value = values[index];
    return true;
}

// Change and type

void OrlProperty::SetHistoryChangedFlag(bool) {}

void OrlProperty::ChangeType(OrlDataType type)
{
    // Only Integer to Real and back are converted, with 3.9 becoming 3. Other pairs keep both type
    // and value, and ValueChanged is not called in any case.
    if (type == m_eDataType)
        return;
    if (m_eDataType == ORL_INTEGER && type == ORL_REAL)
        m_cValue = static_cast<float>(m_cValue.GetInt());
    else if (m_eDataType == ORL_REAL && type == ORL_INTEGER)
        m_cValue = TruncateToInt(m_cValue.GetFloat());
    else
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole("<error> INTERNAL: Unsupported type change (%d to %d)\n",
                                                    static_cast<int>(m_eDataType), static_cast<int>(type));
        return;
    }
    m_eDataType = type;
}

// Formats the value passed in, not the property's own; property only supplies enumeration names
// and may be null.
std::string OrlProperty::MakeValueString(OrlDataType type, OrlVariant value, OrlProperty* property)
{
    switch (type)
    {
        case ORL_BOOLEAN:
            return value.GetBool() ? "True" : "False";
        case ORL_INTEGER:
        {
            const int number = value.GetInt();
            const std::string* name = nullptr;
            if (property && property->IsEnumerated())
            {
                const std::vector<std::string>& names = property->m_pEnumeration->m_vNames;
                const std::vector<int>& values = property->m_pEnumeration->m_vValues;
                if (!values.empty())
                {
                    const auto found = std::find(values.rbegin(), values.rend(), number);
                    // The search runs backwards, so the last of repeated values wins: for values
                    // 5, 7, 5 the number 5 gives 3 - 1 = 2. With no match the subtraction wraps
                    // around, and the test below rejects it.
                    const std::size_t position = static_cast<std::size_t>(values.rend() - found) - 1;
                    if (found != values.rend() && position < names.size())
                        name = &names[position];
                }
                // Per-node edit values count from one past the enumeration's first name.
                else if (number >= 0 && static_cast<std::size_t>(number) + 1 < names.size())
                {
                    // The first name is never chosen here. With three names, 0 gives the second, 1
                    // the third, and 2 is printed as a number.
                    name = &names[static_cast<std::size_t>(number) + 1];
                }
            }
            return name && !name->empty() ? *name : OrlFormatInt(number);
        }
        case ORL_REAL:
            return OrlFormatString("%.3f", static_cast<double>(value.GetFloat()));
        default:
            // Other types, strings and colours among them, give an empty string.
            return std::string();
    }
}

// Connections

bool OrlProperty::ConnectTo(OrlProperty*)
{
    return true;
}

bool OrlProperty::DisconnectIncoming()
{
    return true;
}

OrlProperty* OrlProperty::GetLastIncomingConnection() const
{
    return nullptr;
}

bool OrlProperty::DriveByPercent(float, bool)
{
    return true;
}

bool OrlProperty::DriveByValue(const OrlVariant&, bool)
{
    return true;
}

std::string OrlProperty::SetExpression(const std::string&)
{
    return std::string();
}

// Leaves the caller's string as it was, so earlier contents remain in it.
void OrlProperty::GetExpression(std::string&) {}
