/*
 * Supplies the text names of the data types and the starting contents of a variant cell, choosing
 * both from the type number alone.
 */
#include "framework/OrlVariant.h"

const char* OrlDataTypeName(OrlDataType type)
{
    switch (type)
    {
        case ORL_UNINITIALIZED:
            return "Uninitialized";
        case ORL_BOOLEAN:
            return "Boolean";
        case ORL_INTEGER:
            return "Integer";
        case ORL_REAL:
            return "Real";
        case ORL_STRING:
            return "String";
        case ORL_FILENAME:
            return "Filename";
        case ORL_FOLDER:
            return "Folder";
        case ORL_COLOR:
            return "Color";
        case ORL_INTERPOLATED_COLOR:
            return "Interpolated Color";
        case ORL_INPUT_OBJECT:
            return "Input Object";
        case ORL_DISPLAY_OBJECT:
            return "Display Object";
        case ORL_DISPLAY_SYSTEM:
            return "Display System";
        case ORL_MANIPULATOR_OBJECT:
            return "Manipulator Object";
        case ORL_CONTAINER_OBJECT:
            return "Container Object";
        // These two share the final return with numbers that match no case, so both print as
        // Unknown.
        case ORL_CURVE:
        case ORL_UV_PATCH:
            break;
    }
    return "Unknown";
}

// Both choices are unsigned, so the four-byte assignment is used; a Color cell then reads as -1
// through GetInt.
void OrlVariant::SetDataType(OrlDataType type)
{
    // The whole word is written, so no byte of an earlier value survives (operator=(bool) alone would
    // keep three of them).
    *this = type == ORL_COLOR ? 0xFFFFFFFFu : 0u;
}
