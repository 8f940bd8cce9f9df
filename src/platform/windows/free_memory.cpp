#include "platform/free_memory.h"

#include <malloc.h>

namespace vc::platform {

// The C runtime's heap gives its free pages back to the system heap, which decommits them.
void return_free_memory() { (void)_heapmin(); }

}  // namespace vc::platform
