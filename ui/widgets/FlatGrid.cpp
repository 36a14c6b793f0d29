/*
 * Overwrites a grid's snapping, density, spacing, units scale and colour in one call, whatever the
 * grid was set to before.
 */
#include "ui/widgets/FlatGrid.h"

#include "framework/OrlGrid.h"
#include "framework/OrlVector.h"

void SetFreeFlatGrid(OrlGrid& cGrid, int nSpacing, const OrlVec4& vecColor)
{
    cGrid.SetTransSnap(false, 1.0f);
    cGrid.SetRotSnap(false, 15.0f);
    cGrid.SetScaleSnap(false, 0.1f);
    cGrid.SetDensity(1.0f);
    cGrid.SetSpacing(nSpacing);
    cGrid.SetUnitsScale(1.0f);
    cGrid.SetGridColor(vecColor);
}
