// A window file whose handler includes it back.
#include "ui/Handler.h"
