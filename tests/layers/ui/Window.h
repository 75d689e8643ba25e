// A window file that the core includes back.
#include "menu/Reaches.h"
