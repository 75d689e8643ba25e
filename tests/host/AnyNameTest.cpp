// Names that only UTF-8 can hold, through the whole program.
#include <gtest/gtest.h>
