#pragma once
// The functions of the SDL library that the window presenter calls. The
// library is loaded the first time a window is asked for, not when a program
// starts: with the fifty libraries it needs it would cost every run of every
// program several milliseconds, most of which never open a window.

#include <SDL.h>

#include <string>

namespace platform::graphics {

// One function a line, as an X-macro: clang-format would run them together.
// clang-format off
#define STEMMA_SDL_FUNCTIONS(F) \
  F(SetHint) \
  F(InitSubSystem) \
  F(QuitSubSystem) \
  F(GetError) \
  F(GetCurrentVideoDriver) \
  F(GetDisplayUsableBounds) \
  F(CreateWindow) \
  F(DestroyWindow) \
  F(CreateRenderer) \
  F(DestroyRenderer) \
  F(CreateTexture) \
  F(DestroyTexture) \
  F(LockTexture) \
  F(UnlockTexture) \
  F(RenderClear) \
  F(RenderCopy) \
  F(RenderPresent) \
  F(StartTextInput) \
  F(PollEvent) \
  F(WaitEvent)
// clang-format on

struct sdl_library {
#define STEMMA_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  STEMMA_SDL_FUNCTIONS(STEMMA_SDL_POINTER)
#undef STEMMA_SDL_POINTER
};

// The library, loaded once; none when it cannot be loaded, with why_not
// saying why.
const sdl_library* load_sdl(std::string& why_not);

}  // namespace platform::graphics
