// sidejoin: joins MSP pictures side by side, left to right.
#include "picture_tools/join.h"

int main(int argc, char** argv) { return run_join({argv + 1, argv + argc}, joining::side_by_side); }
