// A handler that includes its window.
#include "ui/Frame.h"
