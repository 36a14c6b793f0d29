#pragma once
// CAppPreferences: the application's preferences. This share holds the scene units: the unit in which
// the model is built is stored as the height, in that unit, of the six-foot reference figure, and the
// class-wide functions below turn between the unit, that height, its name and metres.

#include <string>

class CAppPreferences
{
public:
    // The scene units, numbered as the preferences and the export options (minus one) store them.
    enum EHeightIndicator
    {
        KILOMETER = 0,
        METER,
        CENTIMETER,
        MILE,
        YARD,
        FOOT,
        INCH,
        HEIGHT_INDICATOR_COUNT
    };

    // The unit's name ("Kilometer" ... "Inch"); "" outside the units.
    static std::string HeightToString(EHeightIndicator eUnit);
    // The height of the six-foot figure in the unit (Foot gives 6); 6 outside the units.
    static float HeightEtoF(EHeightIndicator eUnit);
    // The unit whose six-foot figure is nearest to fHeight; ties keep the earlier unit, and a height
    // that is no number gives Foot.
    static EHeightIndicator HeightFtoE(float fHeight);
    // Metres per unit; the foot's 0.3048 outside the units.
    static float MetersPerUnit(EHeightIndicator eUnit);
};
