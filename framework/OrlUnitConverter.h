#pragma once
// Conversion of physical quantities between the units of ten unit types (length, mass, time,
// temperature, angle, volume, pressure, area, velocity, acceleration): single values, arrays of
// doubles and histories of property values. Static operations over constant tables; thread-safe.
//
// Conversions succeed only between units of the same type; otherwise they print an error to the
// console, write nothing and return false. A unit number outside the table counts as incompatible.

#include <string>
#include <vector>

class OrlVariant;

class OrlUnitConverter
{
public:
    enum EUnitType
    {
        UT_LENGTH,
        UT_MASS,
        UT_TIME,
        UT_TEMPERATURE,
        UT_ANGLE,
        UT_VOLUME,
        UT_PRESSURE,
        UT_AREA,
        UT_VELOCITY,
        UT_ACCELERATION,
        UT_UNKNOWN
    };

    enum EUnit
    {
        // Length
        METERS,
        DECIMETERS,
        CENTIMETERS,
        MILLIMETERS,
        MICRONS,
        NANOMETERS,
        ANGSTROMS,
        PICOMETERS,
        DEKAMETERS,
        HECTOMETERS,
        KILOMETERS,
        FEET,
        INCHES,
        MIL,
        YARDS,
        MILES,
        AU,
        PARSECS,
        LIGHTYEARS,
        // Mass
        KILOGRAMS,
        GRAMS,
        MILLIGRAMS,
        MICROGRAMS,
        TONNES,
        OUNCES,
        POUNDS,
        SHORT_TONS,
        LONG_TONS,
        // Time
        PICOSECONDS,
        NANOSECONDS,
        MICROSECONDS,
        MILLISECONDS,
        SECONDS,
        MINUTES,
        HOURS,
        DAYS,
        YEARS,
        // Temperature
        KELVIN,
        CELSIUS,
        FAHRENHEIT,
        RANKINE,
        // Angle
        RADIANS,
        REVOLUTIONS,
        DEGREES,
        ARCSECONDS,
        ARCMINUTES,
        GONS,
        GRADES,
        // Volume
        CUBIC_METERS,
        STERES,
        MILLILITERS,
        LITERS,
        TEASPOONS,
        TABLESPOONS,
        FLUID_OUNCES,
        CUPS,
        PINTS,
        QUARTS,
        GALLONS,
        // Pressure
        PASCALS,
        MILLIPASCALS,
        KILOPASCALS,
        MEGAPASCALS,
        BARS,
        MILLIBARS,
        MICROBARS,
        KILOGRAMS_FORCE_PER_M2,
        STANDARD_ATMOSPHERES,
        MILLIMETERS_OF_MERCURY,
        INCHES_OF_MERCURY,
        PSI,
        KSI,
        TORR,
        // Area
        SQUARE_METERS,
        SQUARE_CENTIMETERS,
        SQUARE_KILOMETERS,
        SQUARE_MILLIMETERS,
        ACRE,
        ARE,
        BARN,
        CIRCULAR_MIL,
        HECTARE,
        SQUARE_FEET,
        SQUARE_INCHES,
        SQUARE_MILES,
        SQUARE_YARDS,
        // Velocity
        METERS_PER_SECOND,
        KILOMETERS_PER_SECOND,
        KILOMETERS_PER_HOUR,
        FEET_PER_HOUR,
        FEET_PER_MIN,
        FEET_PER_SECOND,
        INCHES_PER_SECOND,
        KNOTS_PER_HOUR,
        MILES_PER_HOUR,
        MILES_PER_MIN,
        MILES_PER_SEC,
        // Acceleration
        METERS_PER_SECOND_SQUARED,
        ACCELERATION_OF_FREE_FALL,
        FEET_PER_SECOND_SQUARED,
        GALILEO,
        INCHES_PER_SECOND_SQUARED,
        NUM_UNITS
    };

    // The unit's type; UT_UNKNOWN for a number outside the table.
    static EUnitType GetUnitType(EUnit unit);
    // The unit's display name; empty for a number outside the table.
    static std::string GetUnitString(EUnit unit);
    // The type's display name; "Unknown" for UT_UNKNOWN and above.
    static std::string GetUnitTypeString(EUnitType type);

    static bool Convert(double dValue, EUnit eFrom, double& dResult, EUnit eTo);
    // vOut gets the size of vIn and the converted values in order.
    static bool ConvertArray(const std::vector<double>& vIn, EUnit eFrom, std::vector<double>& vOut,
                             EUnit eTo);
    // The same for property values, each read and written as a Real.
    static bool ConvertHistory(const std::vector<OrlVariant>& vIn, EUnit eFrom, std::vector<OrlVariant>& vOut,
                               EUnit eTo);
};
