#include "platform/stb_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vc::platform::stb_memory {
namespace {

// Every block carries its size and the budget it was counted in, so that frees and reallocations settle with
// the right budget (0: none) even when a block outlives the budget it was taken under.
struct alignas(std::max_align_t) Header {
    std::size_t size;
    std::uint64_t generation;
};

struct State {
    std::uint64_t generation = 0;  // of the budget in force, 0 for none
    std::uint64_t limit = 0;
    std::uint64_t used = 0;
    bool exceeded = false;
};

thread_local State state;
thread_local std::uint64_t generations = 0;

bool fits(std::uint64_t more) {
    if (state.generation == 0) return true;
    if (more > state.limit - state.used) {
        state.exceeded = true;
        return false;
    }
    return true;
}

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

}  // namespace

void* allocate(std::size_t size) {
    if (size > SIZE_MAX - sizeof(Header) || !fits(size)) return nullptr;
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr) return nullptr;
    header->size = size;
    header->generation = state.generation;
    if (state.generation != 0) state.used += size;
    return header + 1;
}

void* reallocate(void* block, std::size_t size) {
    if (block == nullptr) return allocate(size);
    Header* header = header_of(block);
    const bool counted = header->generation != 0 && header->generation == state.generation;
    if (size > SIZE_MAX - sizeof(Header)) return nullptr;
    if (counted && size > header->size && !fits(size - header->size)) return nullptr;
    const std::size_t old_size = header->size;
    auto* moved = static_cast<Header*>(std::realloc(header, sizeof(Header) + size));
    if (moved == nullptr) return nullptr;
    moved->size = size;
    if (counted) state.used = state.used - old_size + size;
    return moved + 1;
}

void release(void* block) {
    if (block == nullptr) return;
    Header* header = header_of(block);
    if (header->generation != 0 && header->generation == state.generation) state.used -= header->size;
    std::free(header);
}

Budget::Budget(std::uint64_t limit) { state = State{++generations, limit, 0, false}; }

Budget::~Budget() { state = State{}; }

bool Budget::exceeded() const { return state.exceeded; }

}  // namespace vc::platform::stb_memory
