#pragma once
// The float layouts of the wind state manager's configuration records: every float field of a record
// has an index, in the order in which the raw wind export and the configuration dumps list them. The
// wind object fills the records by index through these tables, and a dump lists "index value" lines in
// index order (then the records' switches), so that two configurations compare as text.
//
// The tables are built once (thread-safe static initialisation) from the records' field offsets; a look
// up is one addition.
//
// Legacy (0-318): common 0-8, anchor 9-10, ten oscillator tables 11-110, height 111, exponent 112,
// global distance 113-122 and direction adherence 123-132, branch levels 133-165 and 166-198, frond
// anchor and longest branch 199-202, leaf groups 203-254 and 255-306, frond ripple 307-318.
// Effects (0-3327): common 0-8, height 9, per-level lengths 10-13, five branch entries of 402 from 14,
// two leaf groups of 501 from 2024, the frond group from 3026.
// Games (0-402): common 0-8, box 9-14, stretch limits 15-16, shared motion, branch 1 and branch 2 of 101
// each from 17, ripple 320-401 (four tables, independence, shimmer), height start 402.
// Engine mode (0-13): common 0-8, then bend, branch amplitude, leaf amplitude, detail frequency, height.

#include "scene/CWindStateMgr.h"

#include <string>

namespace Dravolith
{
constexpr int c_nLegacyFloats = 319;
constexpr int c_nVfxFloats = 3328;
constexpr int c_nSdkFloats = 403;
constexpr int c_nLumberyardFloats = 14;

float& ConfigField(CWindStateMgr::SConfigLegacy& sConfig, int nIndex);
float& ConfigField(CWindStateMgr::SConfigVfx& sConfig, int nIndex);
float& ConfigField(CWindStateMgr::SConfigSdk& sConfig, int nIndex);
float& ConfigField(CWindStateMgr::SConfigLumberyard& sConfig, int nIndex);

// "index value" per float (value with nine significant digits), then the switches as "option n b".
std::string DumpConfig(const CWindStateMgr::SConfigLegacy& sConfig);
std::string DumpConfig(const CWindStateMgr::SConfigVfx& sConfig);
std::string DumpConfig(const CWindStateMgr::SConfigSdk& sConfig);
std::string DumpConfig(const CWindStateMgr::SConfigLumberyard& sConfig);
} // namespace Dravolith
