/*
 * Takes glibc's short invocation name when it is set and non-empty, otherwise "program".
 */
#include "platform/program_name.h"

#include <cerrno>

namespace platform {

std::string program_name() {
#ifdef __GLIBC__
  if (program_invocation_short_name && *program_invocation_short_name) return program_invocation_short_name;
#endif
  return "program";
}

}  // namespace platform
