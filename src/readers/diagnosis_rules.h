#pragma once
// How a phenotype (PED, PPD) or a locus value (SDF) gives a diagnosis.

#include <string_view>

// The first character minus '1' when that is above 0 (a text 2 gives 1; 1,
// 0 and 12 give 0).
int linkage_diagnosis(std::string_view text);
// The character after the first "-" (1-2 gives 1) or else the first one;
// '2' to '9' give 1 to 8, anything else 0.
int fambase_diagnosis(std::string_view text);
