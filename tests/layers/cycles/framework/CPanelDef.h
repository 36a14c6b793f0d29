#pragma once
// The private record: it names the class, and only the class's own sources include it.
#include "framework/CPanel.h"

struct CPanel::SState
{
};
