/*
 * Routes libxml2's allocations through wrappers that note each failure in a per-thread flag, so
 * that a parse can be checked for lack of memory once it has ended. BeginWatchingAllocations() has
 * to run before that parse.
 */
#include "platform/xml/ParserMemory.h"

#include <libxml/xmlmemory.h>

#include <string.h>

#include <cstdlib>

namespace quarn::platform::xml {
namespace {

thread_local bool tAllocationFailed = false;
thread_local long tAllocationsLeft = -1;  // the allocations that may still succeed, -1 for all

// With 2 left, two allocations succeed and the third and later ones fail, as the counter stays at
// 0.
bool MayAllocate() {
  if (tAllocationsLeft < 0) return true;
  if (tAllocationsLeft == 0) return false;
  --tAllocationsLeft;
  return true;
}

char* WatchedStrdup(const char* text) {
  char* p = MayAllocate() ? ::strdup(text) : nullptr;
  if (p == nullptr) tAllocationFailed = true;
  return p;
}

}  // namespace

void InstallParserAllocator() {
  xmlMemSetup(FreeParserMemory, AllocateParserMemory, ReallocateParserMemory, WatchedStrdup);
}

void BeginWatchingAllocations() { tAllocationFailed = false; }
bool AllocationFailed() { return tAllocationFailed; }
void FailParserAllocationsAfter(long allocations) { tAllocationsLeft = allocations; }

void* AllocateParserMemory(std::size_t size) {
  void* p = MayAllocate() ? std::malloc(size) : nullptr;
  if (p == nullptr) tAllocationFailed = true;
  return p;
}

void* ReallocateParserMemory(void* old, std::size_t size) {
  // When this fails, the old block is untouched and still the caller's to free.
  void* p = MayAllocate() ? std::realloc(old, size) : nullptr;
  if (p == nullptr) tAllocationFailed = true;
  return p;
}

void FreeParserMemory(void* p) { std::free(p); }

}  // namespace quarn::platform::xml
