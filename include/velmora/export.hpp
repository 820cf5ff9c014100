// Symbol visibility for the shared build of the native library.
#pragma once

#if defined(VELMORA_SHARED)
#  if defined(VELMORA_BUILDING)
#    define VELMORA_API __attribute__((visibility("default")))
#  else
#    define VELMORA_API
#  endif
#else
#  define VELMORA_API
#endif
