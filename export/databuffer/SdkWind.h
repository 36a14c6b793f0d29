#pragma once
// The games wind configuration as the SDK file's wind writer holds it, with the export's scale s:
// bends, oscillations, speeds, the ripple's planar and directional curves and every independence × s,
// the shimmer ÷ s (as held for a scale of 0), turbulence, flexibility, the start height and the
// stretch limits as they are. A value that would not be finite is written as 0.

#include "export/databuffer/SdkWriters.h"
#include "scene/CWindStateMgr.h"

namespace DravolithDataBuffer
{
namespace DravolithSDK
{
void FillSdkWind(CWindConfigSDKWriter& cWind, const Dravolith::CWindStateMgr::SConfigSdk& sConfig,
                 float fScale);
} // namespace DravolithSDK
} // namespace DravolithDataBuffer
