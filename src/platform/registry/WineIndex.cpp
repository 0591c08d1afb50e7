#include "platform/registry/WineIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Parses a key's pending lines when the hive asks for them.
class WineSections final : public SectionSource {
public:
  WineSections(std::shared_ptr<ByteSource> bytes, const std::string& name, Hive& hive)
      : bytes_(std::move(bytes)), parser_(name, hive, noWarnings_) {}

  void Load(Hive& hive, const Section& section, bool sequential) override {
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
  WarningSink noWarnings_;
  WineParser parser_;
  std::string window_;
  std::uint64_t windowStart_ = 0;
};

bool IsKeyLine(std::string_view line) {
  const std::string_view text = TrimBlanksLeft(line);
  return !text.empty() && text[0] == '[';
}

}  // namespace

std::shared_ptr<ByteSource> FileBytes(RegularFile file) { return std::make_shared<FileSource>(std::move(file)); }
std::shared_ptr<ByteSource> MemoryBytes(std::string bytes) { return std::make_shared<MemorySource>(std::move(bytes)); }

ImportResult IndexWineRegistry(std::shared_ptr<ByteSource> bytes, const std::string& name, Hive& hive,
                               const WarningSink& warn) {
  WineParser parser(name, hive, warn);
  const std::uint32_t source = hive.AddSource(std::make_shared<WineSections>(bytes, name, hive));
  const std::uint64_t size = bytes->Size();

  // Up to the first key line, and throughout a file that cannot be loaded lazily (a machine hive, whose keys
  // are all skipped), every line goes through the parser; from then on only the key lines do, and lines are
  // not counted: a message that needs a line's number counts up to it then.
  enum class Mode { Preamble, Eager, Index } mode = Mode::Preamble;
  std::size_t sections = 0;
  KeyId sectionKey = kNone;
  std::uint64_t sectionStart = 0;
  const auto closeSection = [&](std::uint64_t end) {
    if (sectionKey == kNone || end <= sectionStart) return;
    // A key's lines longer than 4 GiB are not a hive anyone wrote: they cannot be described, so are refused.
    if (end - sectionStart > 0xFFFFFFFFu)
      throw RegistryFileError(name, LineAt(*bytes, sectionStart), "key with more than 4 GiB of values");
    hive.AddSection(sectionKey, source, sectionStart, static_cast<std::uint32_t>(end - sectionStart));
    ++sections;
  };

  // Pieces that stay in the cache between being read and being scanned. No bigger than the file: most files
  // are small, and zeroing a piece the file does not fill costs more than reading it.
  constexpr std::size_t kChunk = std::size_t{256} << 10;
  std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kChunk)));
  std::uint64_t base = 0;  // file offset of buffer[0], always the start of a line
  std::size_t length = 0;  // bytes in the buffer
  while (true) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() - length, size - base - length));
    bytes->ReadAt(base + length, buffer.data() + length, want);
    length += want;
    const bool atEnd = base + length == size;
    const char* data = buffer.data();
    std::size_t pos = 0;  // the next line not yet dealt with
    std::size_t carry = 0;  // where the unfinished part begins, carried over to the next piece

    // Line by line, through the parser.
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
    carry = std::min(pos, length);

    if (mode == Mode::Index) {
      // A key line is a "[" with only blanks before it on its line.
      std::size_t scan = pos;
      carry = length;
      while (scan < length) {
        const void* found = std::memchr(data + scan, '[', length - scan);
        if (!found) break;
        const std::size_t bracket = static_cast<const char*>(found) - data;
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
        closeSection(base + start);
        try {
          sectionKey = parser.IndexKeyLine(std::string_view(data + start, end - start), 1);
        } catch (const RegistryFileError& e) {
          if (e.Line() == 0) throw;
          throw RegistryFileError(e.File(), LineAt(*bytes, base + start) + 1, e.Message());
        }
        sectionStart = base + std::min(end + 1, length);
        scan = end + 1;
      }
      if (carry == length && !atEnd) {
        // Up to the last whole line; what follows it is read again with the next piece.
        const std::size_t from = std::min(scan, length);
        const std::size_t last = std::string_view(data + from, length - from).rfind('\n');
        carry = last != std::string_view::npos ? from + last + 1 : from;
      }
    }

    if (atEnd && (mode != Mode::Index || carry == length)) break;
    if (carry == 0 && length == buffer.size()) {
      buffer.resize(buffer.size() * 2);  // one line longer than the buffer
    } else {
      std::memmove(buffer.data(), buffer.data() + carry, length - carry);
      base += carry;
      length -= carry;
    }
  }
  if (mode == Mode::Index) closeSection(size);
  ImportResult result = parser.Finish();
  result.pendingSections = sections;
  return result;
}

}  // namespace quarn::platform::registry
