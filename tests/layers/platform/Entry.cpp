// The seam including the program above it.
#include "common/Text.h"
