#pragma once
// The memory of a parse, libxml2's and the node tree's, taken through one watch: where memory runs out the parser
// does not always say so (an entity that cannot be stored is reported as undefined, a buffer that cannot be made
// as an empty document), so every failed allocation during a parse is noted and makes the parse a failure of
// memory. Tests make the allocations of this thread fail from a chosen one on.
#include <cstddef>

namespace quarn::platform::xml {

// Hands libxml2's allocations to the watch; once, before the parser is first used.
void InstallParserAllocator();

// Forgets earlier failures; AllocationFailed() tells whether one has happened on this thread since.
void BeginWatchingAllocations();
bool AllocationFailed();

// For tests: the allocations on this thread fail from the `allocations`-th on; -1 lets every one succeed.
void FailParserAllocationsAfter(long allocations);

// malloc, realloc and free under the watch; nullptr (noted) when memory runs out.
void* AllocateParserMemory(std::size_t size);
void* ReallocateParserMemory(void* old, std::size_t size);
void FreeParserMemory(void* p);

}  // namespace quarn::platform::xml
