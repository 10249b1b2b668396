// stemma: draws the descendants of the members of a pedigree as diagrams.
#include "shell/start_up.h"

int main(int argc, char** argv) {
  // The pedigree is never taken apart: when stemma ends, the system takes
  // back its memory at once, where dropping it member by member would take
  // a time that grows with the pedigree.
  static tab_pedigree* const members = new tab_pedigree(20);
  return run_stemma({argv, argv + argc}, *members);
}
