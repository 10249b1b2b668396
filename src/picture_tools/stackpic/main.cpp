// stackpic: joins MSP pictures one above another, the first at the top.
#include "picture_tools/join.h"

int main(int argc, char** argv) { return run_join({argv + 1, argv + argc}, joining::stacked); }
