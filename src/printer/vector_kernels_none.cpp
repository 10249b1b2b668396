// Where the build has no vector kernels for the kind of processor, the
// portable kernels are the only ones.
#include "printer/kernel_parts.h"

namespace kernel_parts {

const picture_kernels* vector_picture_kernels(instruction_set) { return nullptr; }

}  // namespace kernel_parts
