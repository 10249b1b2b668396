// picshow: views an MSP picture and moves round it with the cursor keys.
#include "viewer/picshow.h"

int main(int argc, char** argv) { return run_picshow({argv + 1, argv + argc}); }
