#include "platform/graphics/sdl_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform::graphics {
namespace {

// The name under which the system's run-time linker knows SDL 2.
constexpr const char* library_file = "libSDL2-2.0.so.0";

struct loading {
  std::optional<sdl_library> library;
  std::string why_not;
};

std::optional<sdl_library> loaded(std::string& why_not) {
  void* handle = ::dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    why_not = reason ? reason : "the SDL library could not be loaded";
    return std::nullopt;
  }
  sdl_library functions;
  bool whole = true;
  // The handle is kept for the rest of the run: the windows use it until the end.
#define STEMMA_SDL_LOOKUP(name)                                                            \
  functions.name = reinterpret_cast<decltype(&SDL_##name)>(::dlsym(handle, "SDL_" #name)); \
  if (!functions.name) {                                                                   \
    why_not = std::string(library_file) + " has no SDL_" #name;                            \
    whole = false;                                                                         \
  }
  STEMMA_SDL_FUNCTIONS(STEMMA_SDL_LOOKUP)
#undef STEMMA_SDL_LOOKUP
  if (!whole) return std::nullopt;
  return functions;
}

}  // namespace

const sdl_library* load_sdl(std::string& why_not) {
  static const loading once = [] {
    loading result;
    result.library = loaded(result.why_not);
    return result;
  }();
  if (!once.library) why_not = once.why_not;
  return once.library ? &*once.library : nullptr;
}

}  // namespace platform::graphics
