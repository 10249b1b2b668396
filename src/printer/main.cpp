// hardpic: prints an MSP picture on a PostScript, PCL or Epson printer.
#include "printer/hardpic.h"

int main(int argc, char** argv) { return run_hardpic({argv + 1, argv + argc}); }
