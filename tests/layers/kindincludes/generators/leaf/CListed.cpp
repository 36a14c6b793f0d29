#include "model/generator/CGenerator.h"
