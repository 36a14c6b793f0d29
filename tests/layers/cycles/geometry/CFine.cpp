#include "geometry/CFine.h"
// #include "geometry/CFineUser.h" is a comment, not a use.
