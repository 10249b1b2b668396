// reframe: reports the size of an MSP picture, or changes its margins.
#include "picture_tools/reframe.h"

int main(int argc, char** argv) { return run_reframe({argv + 1, argv + argc}); }
