/*
 * Converts numbers between units of the same type by way of that type's base unit, using a table
 * indexed by the unit value. The three conversion entry points first pass both units through
 * EnsureSameUnitType, then build one CConversion and apply it to each value. Temperatures take a
 * separate path through kelvin because their scales have different zero points. When the check
 * fails, the entry points return false and leave the output argument as it was.
 */
#include "framework/OrlUnitConverter.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"

namespace
{
struct SUnitRecord
{
    const char* m_szName;
    OrlUnitConverter::EUnitType m_eType;
    double m_dFactor; // size of one unit in the base unit of its type; unused for temperatures
};

using U = OrlUnitConverter;

// A record's position is its EUnit value, so the two orders must agree. Factors are relative to
// the record with factor 1 in each type, such as Meters or Pascals. Several are rounded to about
// seven digits, which limits accuracy: 180 degrees becomes 3.1415922 radians. A year counts as 365
// days of 86400 seconds, giving 31536000.
const SUnitRecord g_aUnits[] = {
    {"Meters", U::UT_LENGTH, 1},
    {"Decimeters", U::UT_LENGTH, 0.1},
    {"Centimeters", U::UT_LENGTH, 0.01},
    {"Millimeters", U::UT_LENGTH, 0.001},
    {"Microns", U::UT_LENGTH, 1e-06},
    {"Nanometers", U::UT_LENGTH, 1e-09},
    {"Angstroms", U::UT_LENGTH, 1e-10},
    {"Picometers", U::UT_LENGTH, 1e-12},
    {"Dekameters", U::UT_LENGTH, 10},
    {"Hectometers", U::UT_LENGTH, 100},
    {"Kilometers", U::UT_LENGTH, 1000},
    {"Feet", U::UT_LENGTH, 0.3048},
    {"Inches", U::UT_LENGTH, 0.0254},
    {"Mil", U::UT_LENGTH, 2.54e-05},
    {"Yards", U::UT_LENGTH, 0.9144},
    {"Miles", U::UT_LENGTH, 1609.344},
    {"AU", U::UT_LENGTH, 1.495979e+11},
    {"Parsecs", U::UT_LENGTH, 3.085678e+16},
    {"Lightyears", U::UT_LENGTH, 9.46073e+15},
    {"Kilograms", U::UT_MASS, 1},
    {"Grams", U::UT_MASS, 0.001},
    {"Milligrams", U::UT_MASS, 1e-06},
    {"Micrograms", U::UT_MASS, 1e-09},
    {"Tonnes", U::UT_MASS, 1000},
    {"Ounces", U::UT_MASS, 0.02834952},
    {"Pounds", U::UT_MASS, 0.4535924},
    {"Short Tons", U::UT_MASS, 907.1847},
    {"Long Tons", U::UT_MASS, 1016.047},
    {"Picoseconds", U::UT_TIME, 1e-12},
    {"Nanoseconds", U::UT_TIME, 1e-09},
    {"Microseconds", U::UT_TIME, 1e-06},
    {"Milliseconds", U::UT_TIME, 0.001},
    {"Seconds", U::UT_TIME, 1},
    {"Minutes", U::UT_TIME, 60},
    {"Hours", U::UT_TIME, 3600},
    {"Days", U::UT_TIME, 86400},
    {"Years", U::UT_TIME, 31536000},
    {"Kelvin", U::UT_TEMPERATURE, 1},
    {"Celsius", U::UT_TEMPERATURE, 1},
    {"Fahrenheit", U::UT_TEMPERATURE, 1},
    {"Rankine", U::UT_TEMPERATURE, 1},
    {"Radians", U::UT_ANGLE, 1},
    {"Revolutions", U::UT_ANGLE, 6.2831854820251465}, // two pi in single precision
    {"Degrees", U::UT_ANGLE, 0.01745329},
    {"Arcseconds", U::UT_ANGLE, 4.848137e-06},
    {"Arcminutes", U::UT_ANGLE, 0.0002908882},
    {"Gons", U::UT_ANGLE, 0.01570796},
    {"Grades", U::UT_ANGLE, 0.01570796},
    {"Cubic meters", U::UT_VOLUME, 1},
    {"Steres", U::UT_VOLUME, 1},
    {"Milliliters", U::UT_VOLUME, 1e-06},
    {"Liters", U::UT_VOLUME, 0.001},
    {"Teaspoons", U::UT_VOLUME, 4.928922e-06},
    {"Tablespoons", U::UT_VOLUME, 1.478676e-05},
    {"Fluid Ounces", U::UT_VOLUME, 2.957353e-05},
    {"Cups", U::UT_VOLUME, 0.0002365882},
    {"Pints", U::UT_VOLUME, 0.0004731765},
    {"Quarts", U::UT_VOLUME, 0.0009463529},
    {"Gallons", U::UT_VOLUME, 0.003785412},
    {"Pascals", U::UT_PRESSURE, 1},
    {"Millipascals", U::UT_PRESSURE, 0.001},
    {"Kilopascals", U::UT_PRESSURE, 1000},
    {"Megapascals", U::UT_PRESSURE, 1000000},
    {"Bars", U::UT_PRESSURE, 100000},
    {"Millibars", U::UT_PRESSURE, 100},
    {"Microbars", U::UT_PRESSURE, 0.1},
    {"Kilograms-Force per m^2", U::UT_PRESSURE, 9.80665},
    {"Standard atmospheres", U::UT_PRESSURE, 101325},
    {"Millimeters of mercury", U::UT_PRESSURE, 133.3224},
    {"Inches of mercury", U::UT_PRESSURE, 3386.38},
    {"Pounds/in^2 (psi)", U::UT_PRESSURE, 6894.757},
    {"Kilopounds/in^2 (ksi)", U::UT_PRESSURE, 6894757},
    {"Torr", U::UT_PRESSURE, 133.3224},
    {"Square meters", U::UT_AREA, 1},
    {"Square centimeters", U::UT_AREA, 0.0001},
    {"Square kilometers", U::UT_AREA, 1000000},
    {"Square millimeters", U::UT_AREA, 1e-06},
    {"Acre", U::UT_AREA, 4046.873},
    {"Are", U::UT_AREA, 100},
    {"Barn", U::UT_AREA, 1e-28},
    {"Circular mil", U::UT_AREA, 5.067075e-10},
    {"Hectare", U::UT_AREA, 10000},
    {"Square feet", U::UT_AREA, 0.09290304},
    {"Square inches", U::UT_AREA, 0.00064516},
    {"Square miles", U::UT_AREA, 2589988},
    {"Square yards", U::UT_AREA, 0.83612736},
    {"Meters per second", U::UT_VELOCITY, 1},
    {"Kilometers per second", U::UT_VELOCITY, 1000},
    {"Kilometers per hour", U::UT_VELOCITY, 0.277777778},
    {"Feet per hour", U::UT_VELOCITY, 8.466667e-05},
    {"Feet per min", U::UT_VELOCITY, 0.00508},
    {"Feet per second", U::UT_VELOCITY, 0.3048},
    {"Inches per second", U::UT_VELOCITY, 0.0254},
    {"Knots per hour", U::UT_VELOCITY, 0.5144444},
    {"Miles per hour", U::UT_VELOCITY, 0.44704},
    {"Miles per min", U::UT_VELOCITY, 26.8224},
    {"Miles per sec", U::UT_VELOCITY, 1609.344},
    {"Meters per second squared", U::UT_ACCELERATION, 1},
    {"Acceleration of free fall", U::UT_ACCELERATION, 9.80665},
    {"Feet per second squared", U::UT_ACCELERATION, 0.3048},
    {"Galileo", U::UT_ACCELERATION, 0.01},
    {"Inches per second squared", U::UT_ACCELERATION, 0.0254},
};
// Catches a missing or surplus record but not two records in the wrong order, which would compile
// and convert with the wrong factor.
static_assert(sizeof(g_aUnits) / sizeof(g_aUnits[0]) == U::NUM_UNITS, "one record per unit");

// Indexed by EUnitType, so a new type needs its name at the matching position.
const char* const g_astrUnitTypeStrings[] = {"Length",   "Mass",         "Time",     "Temperature",
                                             "Angle",    "Volume",       "Pressure", "Area",
                                             "Velocity", "Acceleration", "Unknown"};

bool IsValid(U::EUnit unit)
{
    // An enum variable can hold a number outside its named values, for instance after a cast, so
    // both ends are checked before the table is indexed.
    return unit >= 0 && unit < U::NUM_UNITS;
}

double ToKelvin(double value, U::EUnit from)
{
    switch (from)
    {
        case U::FAHRENHEIT:
            // The offset comes off before scaling: 212 becomes 180, then 100, then 373.15.
            // FromKelvin undoes the steps in reverse order.
            return (value - 32.0) / 1.8 + 273.15;
        case U::RANKINE:
            return value / 1.8;
        case U::CELSIUS:
            return value + 273.15;
        default:
            return value;
    }
}

double FromKelvin(double kelvin, U::EUnit to)
{
    switch (to)
    {
        case U::CELSIUS:
            return kelvin - 273.15;
        case U::FAHRENHEIT:
            return (kelvin - 273.15) * 1.8 + 32.0;
        case U::RANKINE:
            return kelvin * 1.8;
        default:
            return kelvin;
    }
}

// One conversion between two compatible units, reused over arrays.
class CConversion
{
public:
    // Indexes the table unchecked, so both units must already have passed EnsureSameUnitType. That
    // check also makes it enough to look at the type of the source unit alone.
    CConversion(U::EUnit from, U::EUnit to)
        : m_eFrom(from), m_eTo(to), m_bTemperature(g_aUnits[from].m_eType == U::UT_TEMPERATURE),
          m_dFrom(g_aUnits[from].m_dFactor), m_dTo(g_aUnits[to].m_dFactor)
    {
    }

    double operator()(double value) const
    {
        // A single factor cannot express a shifted zero: 0 Celsius is 32 Fahrenheit, whereas the
        // product below maps 0 to 0.
        if (m_bTemperature)
            return FromKelvin(ToKelvin(value, m_eFrom), m_eTo);
        // Goes to the base unit and then to the target: 3 feet become 0.9144 meters, and dividing
        // by 0.0254 gives 36 inches.
        return value * m_dFrom / m_dTo;
    }

private:
    U::EUnit m_eFrom;
    U::EUnit m_eTo;
    bool m_bTemperature;
    double m_dFrom;
    double m_dTo;
};

// True when both units exist and have the same type; otherwise prints the error.
bool EnsureSameUnitType(U::EUnit from, U::EUnit to)
{
    // The validity tests must stand first, because the type comparison reads the table at both
    // positions.
    if (IsValid(from) && IsValid(to) && g_aUnits[from].m_eType == g_aUnits[to].m_eType)
        return true;
    // Without an application object the failure is reported only by the return value. The name
    // functions accept invalid units, so the message can be built for those too, and the temporary
    // strings behind the c_str pointers live until the call has returned.
    if (OrlSysApp::m_pOrlSysApp)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<error>OrlUnitConverter - cannot convert %s (%s) to %s (%s)\n", U::GetUnitString(from).c_str(),
            U::GetUnitTypeString(U::GetUnitType(from)).c_str(), U::GetUnitString(to).c_str(),
            U::GetUnitTypeString(U::GetUnitType(to)).c_str());
    return false;
}
} // namespace

OrlUnitConverter::EUnitType OrlUnitConverter::GetUnitType(EUnit unit)
{
    return IsValid(unit) ? g_aUnits[unit].m_eType : UT_UNKNOWN;
}

std::string OrlUnitConverter::GetUnitString(EUnit unit)
{
    return IsValid(unit) ? g_aUnits[unit].m_szName : "";
}

std::string OrlUnitConverter::GetUnitTypeString(EUnitType type)
{
    // UT_UNKNOWN and any value outside the range share the literal, so the name table is not read
    // for them.
    return (type >= 0 && type < UT_UNKNOWN) ? g_astrUnitTypeStrings[type] : "Unknown";
}

bool OrlUnitConverter::Convert(double dValue, EUnit eFrom, double& dResult, EUnit eTo)
{
    if (!EnsureSameUnitType(eFrom, eTo))
        return false;
    // The input was taken by value, so dResult may refer to the same variable the caller passed as
    // dValue.
    dResult = CConversion(eFrom, eTo)(dValue);
    return true;
}

bool OrlUnitConverter::ConvertArray(const std::vector<double>& vIn, EUnit eFrom, std::vector<double>& vOut,
                                    EUnit eTo)
{
    if (!EnsureSameUnitType(eFrom, eTo))
        return false;
    const CConversion convert(eFrom, eTo);
    // Results go into a separate vector, so vIn and vOut may be the same object and a failed
    // allocation leaves vOut intact. An empty input succeeds and empties vOut, provided that the
    // units match.
    std::vector<double> result(vIn.size());
    for (size_t i = 0; i < vIn.size(); ++i)
        result[i] = convert(vIn[i]);
    vOut.swap(result);
    return true;
}

bool OrlUnitConverter::ConvertHistory(const std::vector<OrlVariant>& vIn, EUnit eFrom,
                                      std::vector<OrlVariant>& vOut, EUnit eTo)
{
    if (!EnsureSameUnitType(eFrom, eTo))
        return false;
    const CConversion convert(eFrom, eTo);
    // Built apart from vOut for the same reasons as in ConvertArray. Each entry is read through
    // GetFloat and stored as a converted number in a new variant, so nothing else of the source
    // entry is carried over.
    std::vector<OrlVariant> result(vIn.size());
    for (size_t i = 0; i < vIn.size(); ++i)
        result[i] = convert(vIn[i].GetFloat());
    vOut.swap(result);
    return true;
}
