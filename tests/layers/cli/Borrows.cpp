// The command line using the window front end.
#include "ui/Window.h"
