#include "framework/OrlMaterial.h"
