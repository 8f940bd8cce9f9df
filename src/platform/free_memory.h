#pragma once

// The allocator keeps memory that was freed for its own later use; after a burst that is far more than the program
// needs again.
namespace vc::platform {

// Hands the allocator's free memory back to the operating system. Costs about a millisecond on a large heap, so it
// is for the end of a burst, not for every frame.
void return_free_memory();

}  // namespace vc::platform
