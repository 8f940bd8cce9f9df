#pragma once

#include <cstddef>
#include <cstdint>

// The allocator stb_image is compiled with, so that a decode can be held to a memory limit: a file that needs more
// fails at the allocation instead of taking the memory.
namespace vc::platform::stb_memory {

void* allocate(std::size_t size);
void* reallocate(void* block, std::size_t size);
void release(void* block);

// While it lives, stb_image allocations made on this thread that would bring the bytes held above the limit fail.
// One at a time per thread.
class Budget {
public:
    explicit Budget(std::uint64_t limit);
    ~Budget();
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

    // Whether an allocation was refused.
    bool exceeded() const;
};

}  // namespace vc::platform::stb_memory
