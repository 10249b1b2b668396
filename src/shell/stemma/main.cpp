// stemma: draws the descendants of the members of a pedigree as diagrams.
#include "shell/start_up.h"

int main(int argc, char** argv) { return run_stemma({argv, argv + argc}); }
