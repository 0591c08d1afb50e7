#include "platform/registry/WineIndex.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/registry/RegistryParsing.h"
#include "platform/registry/WineParser.h"

namespace quarn::platform::registry {
using namespace parsing;

namespace {

class FileSource final : public ByteSource {
public:
  explicit FileSource(RegularFile file) : file_(std::move(file)), opened_(Stamp()) {}
  std::uint64_t Size() const override { return opened_.size; }

  void ReadAt(std::uint64_t offset, char* into, std::size_t size) const override {
    if (Stamp() != opened_) Changed();
    if (!file_.ReadAt(offset, into, size)) {
      if (Stamp() != opened_) Changed();
      Fail("cannot read it");
    }
  }

private:
  FileStamp Stamp() const {
    try {
      return file_.Stamp();
    } catch (const FileReadError& e) {
      Fail(e.Detail());
    }
  }
  [[noreturn]] void Fail(const std::string& message) const { throw RegistryFileError(file_.Name(), 0, message); }
  [[noreturn]] void Changed() const { Fail("was changed while this run was reading it; run the command again"); }

  RegularFile file_;
  FileStamp opened_;
};

class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  void ReadAt(std::uint64_t offset, char* into, std::size_t size) const override {
    std::memcpy(into, bytes_.data() + offset, size);
  }
  std::string_view InMemory() const override { return bytes_; }

private:
  std::string bytes_;
};

std::size_t CountNewlines(const char* p, std::size_t n) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Each match subtracts one from its byte lane (a compare gives -1); lanes are summed before they can wrap.
  const __m128i newline = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    __m128i lanes = _mm_setzero_si128();
    for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(chunk, newline));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

// The number of the line that ends just before `offset` (the key line before a section), for a message.
std::size_t LineAt(const ByteSource& bytes, std::uint64_t offset) {
  if (const std::string_view whole = bytes.InMemory(); !whole.empty()) {
    return CountNewlines(whole.data(), static_cast<std::size_t>(offset));
  }
  std::vector<char> piece(std::size_t{256} << 10);
  std::size_t lines = 0;
  for (std::uint64_t at = 0; at < offset;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), offset - at));
    bytes.ReadAt(at, piece.data(), n);
    lines += CountNewlines(piece.data(), n);
    at += n;
  }
  return lines;
}

// The value lines of one key in the file, as the index found them.
struct Span {
  std::uint64_t offset;
  std::uint32_t length;
  KeyId key;
};
// In file order; paged, since a big hive's hundreds of thousands would otherwise be copied at every doubling.
using Spans = detail::PagedArray<Span>;

// A whole-hive load of a big file: the keys' value lines are parsed ahead on other threads, in batches of
// neighbouring keys, into values laid out as the hive stores them (in memory of each thread's own, which the hive
// takes over); the hive's thread only links them in, in file order. A key whose lines cannot be parsed apart (a
// damaged value, a read that fails) is left to the hive's thread, which parses it as it always does and reports
// the same error with its line.
class ParseAhead {
public:
  ParseAhead(std::shared_ptr<ByteSource> bytes, const std::string& name, const Spans& spans, unsigned threads)
      : bytes_(std::move(bytes)), spans_(spans) {
    constexpr std::uint64_t kBatchBytes = std::uint64_t{512} << 10;
    for (std::size_t i = 0; i < spans_.Size();) {
      starts_.push_back(i);
      const std::uint64_t from = spans_[i].offset;
      while (i < spans_.Size() && spans_[i].offset - from < kBatchBytes) ++i;
    }
    batches_.resize(starts_.size());
    window_ = static_cast<std::size_t>(threads) + 2;
    memory_.resize(threads);
    try {
      for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this, name, t] { Work(name, memory_[t]); });
    } catch (...) {
      Stop();
      throw;
    }
  }
  ~ParseAhead() { Stop(); }

  // Stores the values of span `i` into the hive; false when they are not at hand parsed (the caller parses them).
  bool Apply(std::size_t i, Hive& hive) {
    if (current_ == nullptr || i < currentFirst_ || i >= currentLast_) {
      if (!Reach(i, hive)) return false;
    }
    const std::size_t local = i - currentFirst_;
    if (current_->failed[local]) return false;
    hive.SetPrepared(*current_->values, local);
    return true;
  }

private:
  struct Batch {
    std::unique_ptr<Hive::PreparedValues> values;  // a key for each span
    std::vector<std::uint8_t> failed;  // per span
  };

  // Makes the batch of span `i` the current one, waiting for it; false when it was dropped.
  bool Reach(std::size_t i, Hive& hive) {
    const std::size_t b =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
    current_ = nullptr;
    {
      std::unique_lock lock(mutex_);
      if (b < consumed_) return false;  // dropped: the load went on past it
      if (b > consumed_) {
        for (std::size_t k = consumed_; k < b; ++k) batches_[k].reset();
        consumed_ = b;
        wanted_.notify_all();
      }
      done_.wait(lock, [&] { return batches_[b] != nullptr; });
      current_ = batches_[b].get();
    }
    currentFirst_ = starts_[b];
    currentLast_ = b + 1 < starts_.size() ? starts_[b + 1] : spans_.Size();
    if (b + 1 == starts_.size()) {
      // The last batch: every thread is done, and the memory the values lie in goes to the hive.
      Stop();
      for (ThreadMemory& memory : memory_) hive.Adopt(std::move(memory.data), std::move(memory.records));
    }
    return true;
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wanted_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  class Collect final : public ValueTarget {
  public:
    void Into(Hive::PreparedValues& values) { values_ = &values; }
    void Value(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override {
      values_->Add(name, type, data);
    }

  private:
    Hive::PreparedValues* values_ = nullptr;
  };

  struct alignas(64) ThreadMemory {  // a cache line of its own: each thread writes to its arenas for every value
    detail::Arena data;
    detail::Arena records;
  };

  void Work(const std::string& name, ThreadMemory& memory) {
    std::string text;
    Collect collect;
    WineParser parser(name, collect);
    while (true) {
      std::size_t b;
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [&] { return stop_ || next_ >= starts_.size() || next_ < consumed_ + window_; });
        if (stop_ || next_ >= starts_.size()) return;
        b = next_++;
      }
      auto batch = std::make_unique<Batch>();
      batch->values = std::make_unique<Hive::PreparedValues>(memory.data, memory.records);
      collect.Into(*batch->values);
      Parse(b, *batch, parser, text);
      {
        std::lock_guard lock(mutex_);
        if (b >= consumed_) batches_[b] = std::move(batch);  // else the load has gone past it
      }
      done_.notify_all();
    }
  }

  void Parse(std::size_t b, Batch& batch, WineParser& parser, std::string& text) const {
    const std::size_t first = starts_[b];
    const std::size_t last = b + 1 < starts_.size() ? starts_[b + 1] : spans_.Size();
    batch.failed.assign(last - first, 0);
    const std::uint64_t from = spans_[first].offset;
    try {
      text.resize(static_cast<std::size_t>(spans_[last - 1].offset + spans_[last - 1].length - from));
      bytes_->ReadAt(from, text.data(), text.size());
    } catch (...) {
      std::fill(batch.failed.begin(), batch.failed.end(), 1);
    }
    for (std::size_t i = first; i < last; ++i) {
      batch.values->StartKey(spans_[i].key);
      if (batch.failed[i - first]) continue;
      try {
        parser.BeginSection(1);
        ForEachLine(std::string_view(text).substr(spans_[i].offset - from, spans_[i].length),
                    [&](std::string_view line) { parser.Line(line); });
        parser.EndSection(spans_[i].offset + spans_[i].length >= bytes_->Size());
      } catch (...) {
        batch.values->DropKey();
        batch.failed[i - first] = 1;
      }
    }
  }

  std::shared_ptr<ByteSource> bytes_;
  const Spans& spans_;
  std::vector<std::size_t> starts_;  // the first span of each batch
  std::vector<std::unique_ptr<Batch>> batches_;  // parsed and not yet passed over
  std::size_t window_ = 0;  // how far ahead of the hive's thread the workers may get, in batches
  // Each thread's memory for the values it lays out: it lasts as long as the hive (this lives in one of the
  // hive's sources), and goes to the hive itself once the threads are done.
  std::vector<ThreadMemory> memory_;
  // The hive's thread's own: the batch it is in and its spans.
  const Batch* current_ = nullptr;
  std::size_t currentFirst_ = 0, currentLast_ = 0;
  std::mutex mutex_;
  std::condition_variable wanted_;  // a batch may be parsed (or stop)
  std::condition_variable done_;  // a batch is parsed
  std::size_t next_ = 0;  // the next batch to parse
  std::size_t consumed_ = 0;  // every batch before it is passed over
  bool stop_ = false;
  std::vector<std::thread> workers_;  // last: they start when every field is set
};

// Parses a key's pending lines when the hive asks for them.
class WineSections final : public SectionSource {
public:
  WineSections(std::shared_ptr<ByteSource> bytes, const std::string& name, Hive& hive)
      : bytes_(std::move(bytes)), name_(name), parser_(name, hive, noWarnings_) {}

  // Called by the index for each section, in file order.
  void Plan(std::uint64_t offset, std::uint32_t length, KeyId key) {
    spans_.Push(Span{offset, length, key});
    planned_ += length;
  }
  void ExpectBigImport() { spans_.StartWithHugeBlocks(); }

  void Load(Hive& hive, const Section& section, bool sequential) override {
    if (sequential && Ahead(hive, section)) return;
    const std::string_view text = Fetch(section.offset, section.length, sequential);
    try {
      // Lines are counted from the key line as 1; the file's own numbers are only needed for a message.
      parser_.BeginSection(hive, section.key, 1);
      ForEachLine(text, [&](std::string_view line) { parser_.Line(line); });
      parser_.EndSection(section.offset + section.length >= bytes_->Size());
    } catch (const RegistryFileError& e) {
      if (e.Line() == 0) throw;
      throw RegistryFileError(e.File(), LineAt(*bytes_, section.offset) - 1 + e.Line(), e.Message());
    }
  }

private:
  // A whole load of a file this big is parsed ahead on other threads; a small one is not worth starting them.
  static constexpr std::uint64_t kAheadBytes = std::uint64_t{8} << 20;

  bool Ahead(Hive& hive, const Section& section) {
    if (!ahead_) {
      const unsigned cores = std::thread::hardware_concurrency();
      if (triedAhead_ || planned_ < kAheadBytes || cores < 2) return false;
      triedAhead_ = true;
      try {
        ahead_ = std::make_unique<ParseAhead>(bytes_, name_, spans_, std::min(cores - 1, 7u));
      } catch (const std::system_error&) {
        return false;  // no threads to be had: parsed here, as a small hive is
      }
    }
    // A whole load asks for the spans in order: the one after the last asked is looked at first.
    std::size_t i = nextSpan_;
    if (i >= spans_.Size() || spans_[i].offset != section.offset) {
      std::size_t below = 0, above = spans_.Size();  // the first span not before the section
      while (below < above) {
        const std::size_t middle = below + (above - below) / 2;
        if (spans_[middle].offset < section.offset) {
          below = middle + 1;
        } else {
          above = middle;
        }
      }
      i = below;
    }
    if (i == spans_.Size() || spans_[i].offset != section.offset || spans_[i].length != section.length ||
        spans_[i].key != section.key)
      return false;
    nextSpan_ = i + 1;
    return ahead_->Apply(i, hive);
  }

  std::string_view Fetch(std::uint64_t offset, std::size_t length, bool sequential) {
    if (const std::string_view whole = bytes_->InMemory(); !whole.empty()) return whole.substr(offset, length);
    if (offset >= windowStart_ && offset + length <= windowStart_ + window_.size()) {
      return std::string_view(window_).substr(offset - windowStart_, length);
    }
    // A whole-hive load reads ahead in pieces that stay in the cache while they are parsed; a key asked for
    // alone reads just its lines.
    constexpr std::size_t kAhead = std::size_t{256} << 10;
    const std::size_t size =
        sequential
            ? static_cast<std::size_t>(std::min<std::uint64_t>(std::max(length, kAhead), bytes_->Size() - offset))
            : length;
    window_.resize(size);
    windowStart_ = offset;
    bytes_->ReadAt(offset, window_.data(), size);
    return std::string_view(window_).substr(0, length);
  }

  std::shared_ptr<ByteSource> bytes_;
  std::string name_;
  WarningSink noWarnings_;
  WineParser parser_;
  std::string window_;
  std::uint64_t windowStart_ = 0;
  Spans spans_;
  std::uint64_t planned_ = 0;  // bytes in the spans
  bool triedAhead_ = false;
  std::size_t nextSpan_ = 0;
  std::unique_ptr<ParseAhead> ahead_;  // last: its threads read spans_ and bytes_ until it is gone
};

bool IsKeyLine(std::string_view line) {
  const std::string_view text = TrimBlanksLeft(line);
  return !text.empty() && text[0] == '[';
}

// Pieces that stay in the cache between being read and being scanned. No bigger than the file: most files are
// small, and zeroing a piece the file does not fill costs more than reading it.
constexpr std::size_t kChunk = std::size_t{256} << 10;
// A file with this much after its first key line has its key lines searched on another thread.
constexpr std::uint64_t kScanAheadBytes = std::uint64_t{8} << 20;
// A file this big fills the hive's arenas past their small blocks: they start with huge ones (four of 2 MiB,
// under an eighth of the file).
constexpr std::uint64_t kBigImportBytes = std::uint64_t{64} << 20;

// Moves the unfinished line that starts at `carry` to the buffer's start, ready for the next read; a line that
// fills the whole buffer doubles it instead.
void KeepUnfinishedLine(std::vector<char>& buffer, std::uint64_t& base, std::size_t& length, std::size_t carry) {
  if (carry == 0 && length == buffer.size()) {
    buffer.resize(buffer.size() * 2);
    return;
  }
  std::memmove(buffer.data(), buffer.data() + carry, length - carry);
  base += carry;
  length -= carry;
}

// The key lines of one piece of the file, in file order: where each starts and ends (its "\n", or the end of the
// file), and its text.
struct KeyLines {
  struct Line {
    std::uint64_t start, end;
    std::size_t text, length;  // in `text`
  };
  std::vector<Line> lines;
  std::string text;
};

// Finds the key lines from `from` (a line start) to the end of the file: a "[" with only blanks before it on its
// line. Hands them to `sink` a piece at a time.
template <typename Sink>
void ScanKeyLines(const ByteSource& bytes, std::uint64_t from, Sink&& sink) {
  const std::uint64_t size = bytes.Size();
  std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(size - from, 1, kChunk)));
  std::uint64_t base = from;  // file offset of buffer[0], always the start of a line
  std::size_t length = 0;  // bytes in the buffer
  KeyLines found;
  while (true) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() - length, size - base - length));
    bytes.ReadAt(base + length, buffer.data() + length, want);
    length += want;
    const bool atEnd = base + length == size;
    const char* data = buffer.data();
    std::size_t scan = 0;
    std::size_t carry = length;  // where the unfinished part begins, carried over to the next piece
    while (scan < length) {
      const void* bracketAt = std::memchr(data + scan, '[', length - scan);
      if (!bracketAt) break;
      const std::size_t bracket = static_cast<const char*>(bracketAt) - data;
      std::size_t start = bracket;
      while (start > 0 && IsBlank(data[start - 1])) --start;
      if (start > 0 && data[start - 1] != '\n') {
        scan = bracket + 1;
        continue;
      }
      const void* nl = std::memchr(data + bracket, '\n', length - bracket);
      if (!nl && !atEnd) {
        carry = start;
        break;
      }
      const std::size_t end = nl ? static_cast<const char*>(nl) - data : length;
      found.lines.push_back({base + start, base + end, found.text.size(), end - start});
      found.text.append(data + start, end - start);
      scan = end + 1;
    }
    if (carry == length && !atEnd) {
      // Up to the last whole line; what follows it is read again with the next piece.
      const std::size_t last = std::min(scan, length);
      const std::size_t nl = std::string_view(data + last, length - last).rfind('\n');
      carry = nl != std::string_view::npos ? last + nl + 1 : last;
    }
    if (!found.lines.empty()) {
      sink(std::move(found));
      found = KeyLines();
    }
    if (atEnd) return;
    KeepUnfinishedLine(buffer, base, length, carry);
  }
}

// The scan of a big file's key lines on a thread of its own, a few pieces ahead of the hive's thread, which
// creates the keys: reading and searching the file is half of an index.
class KeyLinesAhead {
public:
  KeyLinesAhead(std::shared_ptr<ByteSource> bytes, std::uint64_t from)
      : bytes_(std::move(bytes)), thread_([this, from] { Scan(from); }) {}
  ~KeyLinesAhead() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // The next piece; false at the end of the file. Rethrows what the scan threw (a read that failed), in its
  // place in the file.
  bool Next(KeyLines& into) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || done_; });
    if (ready_.empty()) {
      if (error_) std::rethrow_exception(error_);
      return false;
    }
    into = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return true;
  }

private:
  static constexpr std::size_t kAhead = 8;  // pieces

  void Scan(std::uint64_t from) {
    std::exception_ptr error;
    try {
      ScanKeyLines(*bytes_, from, [&](KeyLines&& lines) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || ready_.size() < kAhead; });
        if (stop_) throw Stopped();
        ready_.push_back(std::move(lines));
        changed_.notify_all();
      });
    } catch (const Stopped&) {
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    error_ = error;
    done_ = true;
    changed_.notify_all();
  }
  struct Stopped {};

  std::shared_ptr<ByteSource> bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<KeyLines> ready_;
  bool done_ = false;
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts when every field is set
};

}  // namespace

std::shared_ptr<ByteSource> FileBytes(RegularFile file) { return std::make_shared<FileSource>(std::move(file)); }
std::shared_ptr<ByteSource> MemoryBytes(std::string bytes) { return std::make_shared<MemorySource>(std::move(bytes)); }

ImportResult IndexWineRegistry(std::shared_ptr<ByteSource> bytes, const std::string& name, Hive& hive,
                               const WarningSink& warn) {
  WineParser parser(name, hive, warn);
  const auto sections = std::make_shared<WineSections>(bytes, name, hive);
  const std::uint32_t source = hive.AddSource(sections);
  const std::uint64_t size = bytes->Size();
  if (size >= kBigImportBytes) {
    hive.ExpectBigImport();
    sections->ExpectBigImport();
  }

  // Up to the first key line, and throughout a file that cannot be loaded lazily (a machine hive, whose keys
  // are all skipped), every line goes through the parser; from then on only the key lines do, and lines are
  // not counted: a message that needs a line's number counts up to it then.
  enum class Mode { Preamble, Eager, Index } mode = Mode::Preamble;
  std::size_t sectionCount = 0;
  KeyId sectionKey = kNone;
  std::uint64_t sectionStart = 0;
  const auto closeSection = [&](std::uint64_t end) {
    if (sectionKey == kNone || end <= sectionStart) return;
    // A key's lines longer than 4 GiB are not a hive anyone wrote: they cannot be described, so are refused.
    if (end - sectionStart > 0xFFFFFFFFu)
      throw RegistryFileError(name, LineAt(*bytes, sectionStart), "key with more than 4 GiB of values");
    hive.AddSection(sectionKey, source, sectionStart, static_cast<std::uint32_t>(end - sectionStart));
    sections->Plan(sectionStart, static_cast<std::uint32_t>(end - sectionStart), sectionKey);
    ++sectionCount;
  };

  // Line by line, through the parser, up to the first key line (or to the end).
  std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kChunk)));
  std::uint64_t base = 0;  // file offset of buffer[0], always the start of a line
  std::size_t length = 0;  // bytes in the buffer
  std::uint64_t indexFrom = size;  // the first key line, where only key lines are read from
  while (true) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() - length, size - base - length));
    bytes->ReadAt(base + length, buffer.data() + length, want);
    length += want;
    const bool atEnd = base + length == size;
    const char* data = buffer.data();
    std::size_t pos = 0;  // the next line not yet dealt with
    while (mode != Mode::Index && pos < length) {
      const void* nl = std::memchr(data + pos, '\n', length - pos);
      if (!nl && !atEnd) break;
      const std::size_t end = nl ? static_cast<const char*>(nl) - data : length;
      const std::string_view line(data + pos, end - pos);
      if (mode == Mode::Preamble && IsKeyLine(line)) {
        if (parser.ForeignRoot() || parser.Pending() || source == kNone) {
          mode = Mode::Eager;
        } else {
          mode = Mode::Index;
          break;
        }
      }
      parser.Line(line);
      pos = end + 1;
    }
    if (mode == Mode::Index) {
      indexFrom = base + pos;
      break;
    }
    if (atEnd) break;
    const std::size_t carry = std::min(pos, length);  // where the unfinished line begins
    KeepUnfinishedLine(buffer, base, length, carry);
  }
  buffer = {};

  if (mode == Mode::Index) {
    // From then on only the key lines: each makes its key, and ends the section of the key before.
    const auto keyLines = [&](const KeyLines& found) {
      for (const KeyLines::Line& line : found.lines) {
        closeSection(line.start);
        try {
          sectionKey = parser.IndexKeyLine(std::string_view(found.text).substr(line.text, line.length), 1);
        } catch (const RegistryFileError& e) {
          if (e.Line() == 0) throw;
          throw RegistryFileError(e.File(), LineAt(*bytes, line.start) + 1, e.Message());
        }
        sectionStart = std::min(line.end + 1, size);
      }
    };
    std::unique_ptr<KeyLinesAhead> ahead;
    if (size - indexFrom >= kScanAheadBytes && std::thread::hardware_concurrency() > 1) {
      try {
        ahead = std::make_unique<KeyLinesAhead>(bytes, indexFrom);
      } catch (const std::system_error&) {
        // no thread to be had: scanned here, as a small file is
      }
    }
    if (ahead) {
      KeyLines found;
      while (ahead->Next(found)) keyLines(found);
    } else {
      ScanKeyLines(*bytes, indexFrom, keyLines);
    }
    closeSection(size);
  }
  ImportResult result = parser.Finish();
  result.pendingSections = sectionCount;
  return result;
}

}  // namespace quarn::platform::registry
