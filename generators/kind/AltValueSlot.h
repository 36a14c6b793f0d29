#pragma once
// The one alternate value (slot 0) of the kinds that keep a single material or mesh choice beside their
// records: DV_KIND_ONE_ALT_VALUE(Kind, cGenerator, cOffset) at namespace scope of a kind's source defines
// its SetAltGeneratorValue, SetAltOffsetValue, GetAltGeneratorValue and GetAltOffsetValue over the two
// variants it names. Another slot is not stored and reads 0. Each kind keeps its own IsAltValueGenerated.

#include "framework/OrlVariant.h"

#define DV_KIND_ONE_ALT_VALUE(Kind, cGenerator, cOffset)                                                     \
    void Kind::SetAltGeneratorValue(int nIndex, const OrlVariant& cValue)                                    \
    {                                                                                                        \
        if (nIndex == 0)                                                                                     \
        {                                                                                                    \
            cGenerator = cValue;                                                                             \
        }                                                                                                    \
    }                                                                                                        \
    void Kind::SetAltOffsetValue(int nIndex, const OrlVariant& cValue)                                       \
    {                                                                                                        \
        if (nIndex == 0)                                                                                     \
        {                                                                                                    \
            cOffset = cValue;                                                                                \
        }                                                                                                    \
    }                                                                                                        \
    int Kind::GetAltGeneratorValue(int nIndex)                                                               \
    {                                                                                                        \
        return nIndex == 0 ? cGenerator.GetInt() : 0;                                                        \
    }                                                                                                        \
    int Kind::GetAltOffsetValue(int nIndex)                                                                  \
    {                                                                                                        \
        return nIndex == 0 ? cOffset.GetInt() : 0;                                                           \
    }
