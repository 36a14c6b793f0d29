#pragma once
// The alternate-value overrides of a kind that keeps choices beside its records (a material, a mesh, a
// stitch's slots), declared in one line of the kind's class:
//
//     DV_KIND_ALT_VALUE_MEMBERS;
//
// The kind says above the line which slots it keeps; AltValueSlot.h defines them for a kind of one slot.

#define DV_KIND_ALT_VALUE_MEMBERS                                                                            \
    void SetAltGeneratorValue(int nIndex, const OrlVariant& cValue) override;                                \
    void SetAltOffsetValue(int nIndex, const OrlVariant& cValue) override;                                   \
    bool IsAltValueGenerated(int nIndex) override;                                                           \
    int GetAltGeneratorValue(int nIndex) override;                                                           \
    int GetAltOffsetValue(int nIndex) override
