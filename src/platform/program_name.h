#pragma once

#include <string>

namespace platform {

// The name the program was started as, without its folder ("sidejoin").
std::string program_name();

}  // namespace platform
