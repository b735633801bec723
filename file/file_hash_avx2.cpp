// XXH3's update built for AVX2 (this file alone is compiled with -mavx2),
// taken by the file stamp's hasher where the processor has AVX2: a stamp's
// content is hashed on every Open and every change check, and AVX2 hashes it
// in half the time of the SSE2 build. The hash is the same either way.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstddef>

void Xxh3UpdateAvx2(void* state, const void* bytes, std::size_t size) {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state), bytes, size);
}
