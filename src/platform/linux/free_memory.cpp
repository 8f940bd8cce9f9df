#include "platform/free_memory.h"

#include <malloc.h>

namespace vc::platform {

// Trims every arena, the worker threads' too, and not only the top of each heap.
void return_free_memory() { malloc_trim(0); }

}  // namespace vc::platform
