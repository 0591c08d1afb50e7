#include "platform/xml/CompactTree.h"

#include <algorithm>
#include <cstring>

namespace quarn::platform::xml {

std::uint32_t TextStore::NewChunk(std::size_t size) {
  if (chunks_.size() >= (std::size_t{1} << (32 - kOffsetBits))) throw std::bad_alloc();
  void* p = AllocateParserMemory(size);
  if (p == nullptr) throw std::bad_alloc();
  chunks_.emplace_back(static_cast<char*>(p));
  return static_cast<std::uint32_t>(chunks_.size() - 1);
}

void TextStore::ResizeChunk(std::uint32_t chunk, std::size_t size) {
  void* p = ReallocateParserMemory(chunks_[chunk].get(), size);
  if (p == nullptr) throw std::bad_alloc();
  (void)chunks_[chunk].release();
  chunks_[chunk].reset(static_cast<char*>(p));
}

TextStore::Address TextStore::Add(std::string_view text) {
  const std::size_t size = text.size() + 1;
  std::uint32_t chunk;
  std::size_t offset = 0;
  if (size > kOwnChunkAbove) {
    chunk = NewChunk(size);
  } else {
    if (shared_ == kNoChunk || sharedUsed_ + size > kChunkSize) {
      shared_ = NewChunk(kChunkSize);
      sharedUsed_ = 0;
    }
    chunk = shared_;
    offset = sharedUsed_;
    sharedUsed_ += size;
  }
  char* at = chunks_[chunk].get() + offset;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return AddressOf(chunk, offset);
}

void TextStore::BeginRun() {
  if (shared_ == kNoChunk || sharedUsed_ >= kChunkSize - 1) {
    shared_ = NewChunk(kChunkSize);
    sharedUsed_ = 0;
  }
  runChunk_ = shared_;
  runStart_ = sharedUsed_;
  runLength_ = 0;
  runOwnChunk_ = false;
}

void TextStore::AppendToRun(std::string_view piece) {
  const std::size_t needed = runLength_ + piece.size() + 1;
  if (!runOwnChunk_ && runStart_ + needed > kChunkSize) {
    // The run outgrows the shared chunk: it moves to a fresh shared chunk while small, else to one of its own.
    if (needed <= kOwnChunkAbove) {
      const std::uint32_t fresh = NewChunk(kChunkSize);
      std::memcpy(chunks_[fresh].get(), chunks_[runChunk_].get() + runStart_, runLength_);
      sharedUsed_ = runStart_;  // the old tail is lost: the chunk is no longer filled
      shared_ = runChunk_ = fresh;
      runStart_ = 0;
    } else {
      runCapacity_ = std::max(needed * 2, kChunkSize);
      const std::uint32_t own = NewChunk(runCapacity_);
      std::memcpy(chunks_[own].get(), chunks_[runChunk_].get() + runStart_, runLength_);
      sharedUsed_ = runStart_;  // the run was the last text of the shared chunk: its room is free again
      runChunk_ = own;
      runStart_ = 0;
      runOwnChunk_ = true;
    }
  } else if (runOwnChunk_ && needed > runCapacity_) {
    runCapacity_ = needed * 2;
    ResizeChunk(runChunk_, runCapacity_);
  }
  std::memcpy(chunks_[runChunk_].get() + runStart_ + runLength_, piece.data(), piece.size());
  runLength_ += piece.size();
  if (!runOwnChunk_) sharedUsed_ = runStart_ + runLength_;
}

TextStore::Address TextStore::EndRun() {
  chunks_[runChunk_].get()[runStart_ + runLength_] = '\0';
  if (runOwnChunk_) {
    ResizeChunk(runChunk_, runLength_ + 1);  // a shrink: in place
  } else {
    sharedUsed_ = runStart_ + runLength_ + 1;
  }
  const Address address = AddressOf(runChunk_, runStart_);
  runChunk_ = kNoChunk;
  return address;
}

void TextStore::DiscardRun() {
  if (runOwnChunk_) {
    chunks_.pop_back();  // the run's own chunk is the last one made
  } else {
    sharedUsed_ = runStart_;
  }
  runChunk_ = kNoChunk;
  runLength_ = 0;
}

}  // namespace quarn::platform::xml
