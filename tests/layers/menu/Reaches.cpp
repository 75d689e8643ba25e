// A core file that reaches into the window front end.
#include "ui/Window.h"
