#include "app/cli/RegQueryJson.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <charconv>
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

#include "platform/WinTypes.h"
#include "platform/text/Text.h"

namespace quarn::app {
namespace {

namespace reg = platform::registry;

constexpr char kHex[] = "0123456789abcdef";

void AppendNumber(std::string& out, std::uint64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Where JSON writes a character below 0x80 other than as itself: its escape's length, written to `out`; 0 for
// a character written as itself.
inline int Escape(unsigned char c, char* out) {
  switch (c) {
    case '"':
      out[0] = '\\';
      out[1] = '"';
      return 2;
    case '\\':
      out[0] = '\\';
      out[1] = '\\';
      return 2;
    case '\b':
      out[0] = '\\';
      out[1] = 'b';
      return 2;
    case '\t':
      out[0] = '\\';
      out[1] = 't';
      return 2;
    case '\n':
      out[0] = '\\';
      out[1] = 'n';
      return 2;
    case '\f':
      out[0] = '\\';
      out[1] = 'f';
      return 2;
    case '\r':
      out[0] = '\\';
      out[1] = 'r';
      return 2;
    default:
      if (c >= 0x20) return 0;
      std::memcpy(out, "\\u00", 4);
      out[4] = kHex[c >> 4];
      out[5] = kHex[c & 15];
      return 6;
  }
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Whether none of the eight bytes needs more than itself in a JSON string: no control character, quote,
// backslash or byte from 0x80 up. Exact: no carry crosses a byte.
inline bool PlainWord(std::uint64_t w) {
  const std::uint64_t low = w & ~kHighs;
  const auto equal = [&](unsigned char c) {
    const std::uint64_t x = low ^ (kOnes * c);
    return ~((x & ~kHighs) + ~kHighs) & kHighs;  // high bit set where x is 0
  };
  const std::uint64_t control = ~(low + kOnes * (0x80 - 0x20)) & kHighs;  // high bit set where low < 0x20
  return ((w & kHighs) | control | equal('"') | equal('\\')) == 0;
}

// A UTF-8 text as a JSON string. Text that is not UTF-8 is refused with the JSON library's own error.
void AppendString(std::string& out, std::string_view text) {
  std::size_t words = 0;  // most names and paths are plain: eight bytes at a time, then written as they are
  while (words + 8 <= text.size()) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + words, 8);
    if (!PlainWord(w)) break;
    words += 8;
  }
  std::size_t tail = words;
  while (tail < text.size()) {
    const auto c = static_cast<unsigned char>(text[tail]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    ++tail;
  }
  if (tail == text.size()) {
    const std::size_t at = out.size();
    out.resize(at + text.size() + 2);
    char* o = out.data() + at;
    *o = '"';
    if (!text.empty()) std::memcpy(o + 1, text.data(), text.size());
    o[text.size() + 1] = '"';
    return;
  }
  bool plain = true;
  for (const char c : text) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (!plain && !platform::text::IsValidUtf8(text)) {
    out += nlohmann::json(std::string(text)).dump();  // throws, as the whole document's dump would
    return;
  }
  out += '"';
  std::size_t run = 0;  // start of the characters written as themselves
  char escape[6];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    const int n = u < 0x80 ? Escape(u, escape) : 0;
    if (n == 0) continue;
    out.append(text.data() + run, i - run);
    out.append(escape, static_cast<std::size_t>(n));
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

// UTF-16 units as a JSON string, unpaired surrogates as U+FFFD (as the text decoding does).
void AppendUnits(std::string& out, const std::uint8_t* data, std::size_t units) {
  // Written through a pointer into room for the longest form: six bytes a unit ("\u001f"), and the quotes.
  const std::size_t at = out.size();
  out.resize(at + 6 * units + 2);
  char* o = out.data() + at;
  *o++ = '"';
#if defined(__SSE2__)
  const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i space = _mm_set1_epi16(0x20);
  const __m128i quote = _mm_set1_epi16('"');
  const __m128i backslash = _mm_set1_epi16('\\');
#endif
  for (std::size_t i = 0; i < units; ++i) {
#if defined(__SSE2__)
    // Eight units at a time up to the first that is not printable ASCII or is a quote or backslash, as bytes.
    // The room left always holds the eight stored: at most six bytes a unit were written so far.
    if (i + 8 <= units) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * i));
      const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, highBits), _mm_setzero_si128());
      const __m128i special = _mm_or_si128(_mm_cmplt_epi16(v, space),
                                           _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash)));
      const auto plainMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, ascii)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
      if (plainMask == 0xFFFF) {
        o += 8;
        i += 7;
        continue;
      }
      const auto plain = static_cast<std::size_t>(std::countr_zero(~plainMask)) / 2;
      o += plain;
      i += plain;
    }
#endif
    char32_t cp = static_cast<char32_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (cp < 0x80) {
      const int n = Escape(static_cast<unsigned char>(cp), o);
      if (n == 0) *o++ = static_cast<char>(cp);
      o += n;
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const char32_t next = i + 1 < units ? static_cast<char32_t>(data[2 * i + 2] | (data[2 * i + 3] << 8)) : 0;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  *o++ = '"';
  out.resize(static_cast<std::size_t>(o - out.data()));
}

// Bytes as lowercase hex digits, two to a byte.
void AppendHex(std::string& out, std::span<const std::uint8_t> d) {
  const std::size_t at = out.size();
  out.resize(at + 2 * d.size());
  char* o = out.data() + at;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: each nibble to '0'-'9' or 'a'-'f', high nibble first.
  const __m128i low4 = _mm_set1_epi8(0x0F);
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i letters = _mm_set1_epi8('a' - '0' - 10);
  const auto digits = [&](__m128i n) {
    return _mm_add_epi8(_mm_add_epi8(n, zero), _mm_and_si128(_mm_cmpgt_epi8(n, nine), letters));
  };
  for (; i + 16 <= d.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d.data() + i));
    const __m128i high = digits(_mm_and_si128(_mm_srli_epi16(v, 4), low4));
    const __m128i low = digits(_mm_and_si128(v, low4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * i), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * i + 16), _mm_unpackhi_epi8(high, low));
  }
#endif
  for (; i < d.size(); ++i) {
    o[2 * i] = kHex[d[i] >> 4];
    o[2 * i + 1] = kHex[d[i] & 15];
  }
}

// The index of the first null unit, or `units`.
std::size_t FirstNull(const std::uint8_t* data, std::size_t units) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= units; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * i));
    const auto nulls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_setzero_si128())));
    if (nulls) return i + static_cast<std::size_t>(std::countr_zero(nulls)) / 2;
  }
#endif
  while (i < units && (data[2 * i] | data[2 * i + 1]) != 0) ++i;
  return i;
}

std::size_t UnitAt(std::span<const std::uint8_t> d, std::size_t i) { return d[2 * i] | (d[2 * i + 1] << 8); }

std::uint64_t LittleEndian(std::span<const std::uint8_t> d) {
  std::uint64_t v = 0;
  for (std::size_t i = d.size(); i-- > 0;) v = (v << 8) | d[i];
  return v;
}

void AppendValue(std::string& out, const reg::ValueView& value) {
  const std::span<const std::uint8_t> d = value.data;
  out += "        {\n          \"data\": \"";
  AppendHex(out, d);
  out += '"';
  // The fields in name order: data, integer, name, strings, text, type, typeName.
  if ((value.type == platform::REG_DWORD && d.size() == 4) || (value.type == platform::REG_QWORD && d.size() == 8)) {
    out += ",\n          \"integer\": ";
    AppendNumber(out, LittleEndian(d));
  }
  out += ",\n          \"name\": ";
  AppendString(out, value.name);
  const std::size_t units = d.size() / 2;
  if (value.type == platform::REG_MULTI_SZ) {
    // "a\0\0b\0\0": the list's closing empty string, then the last string's terminator; empty ones between stay.
    std::size_t n = units;
    if (n > 0 && UnitAt(d, n - 1) == 0) --n;
    if (n > 0 && UnitAt(d, n - 1) == 0) --n;
    if (n == 0) {
      out += ",\n          \"strings\": []";
    } else {
      out += ",\n          \"strings\": [\n";
      std::size_t start = 0;
      for (std::size_t i = 0; i <= n; ++i) {
        if (i < n && UnitAt(d, i) != 0) continue;
        if (start) out += ",\n";
        out += "            ";
        AppendUnits(out, d.data() + 2 * start, i - start);
        start = i + 1;
      }
      out += "\n          ]";
    }
  }
  if (value.type == platform::REG_SZ || value.type == platform::REG_EXPAND_SZ) {
    const std::size_t n = FirstNull(d.data(), units);
    out += ",\n          \"text\": ";
    AppendUnits(out, d.data(), n);
  }
  out += ",\n          \"type\": ";
  AppendNumber(out, value.type);
  out += ",\n          \"typeName\": ";
  // The types Windows names, and a few more, are written as often as there are values: their text is kept.
  static const std::array<std::string, 12> kNamed = [] {
    std::array<std::string, 12> named;
    for (std::uint32_t t = 0; t < named.size(); ++t) AppendString(named[t], reg::TypeName(t));
    return named;
  }();
  if (value.type < kNamed.size()) {
    out += kNamed[value.type];
  } else {
    AppendString(out, reg::TypeName(value.type));
  }
  out += "\n        }";
}

// One key, as the whole document's dump lays it out; `first` for the document's first.
void AppendKey(std::string& out, std::string_view path, std::span<const reg::ValueView> values, bool first) {
  out += first ? "{\n  \"keys\": [\n    {\n      \"path\": " : ",\n    {\n      \"path\": ";
  AppendString(out, path);
  if (values.empty()) {
    out += ",\n      \"values\": []\n    }";
  } else {
    out += ",\n      \"values\": [\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) out += ",\n";
      AppendValue(out, values[i]);
    }
    out += "\n      ]\n    }";
  }
}

// What is written at once: the text of the keys since the last write, once it is this long.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// A batch of keys written apart from the walk holds about this many values.
constexpr std::size_t kBatchValues = 2048;

}  // namespace

// Keys copied from the walk (their values' names and data stay where they are), and their text once written.
struct RegQueryJsonWriter::Batch {
  std::size_t firstKey = 0;  // of the document
  std::string paths;
  std::vector<std::size_t> pathEnds, valueEnds;  // per key
  std::vector<reg::ValueView> values;
  std::string text;
  std::vector<std::size_t> textEnds;  // per key written
  std::exception_ptr error;  // what the key after the last written threw
  bool done = false;

  void Write() {
    try {
      for (std::size_t k = 0; k < pathEnds.size(); ++k) {
        const std::size_t path = k ? pathEnds[k - 1] : 0;
        const std::size_t value = k ? valueEnds[k - 1] : 0;
        AppendKey(text, std::string_view(paths).substr(path, pathEnds[k] - path),
                  std::span<const reg::ValueView>(values).subspan(value, valueEnds[k] - value), firstKey + k == 0);
        textEnds.push_back(text.size());
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
};

// Threads that write batches' text while the walk goes on; the batches are handed out in the walk's order.
class RegQueryJsonWriter::Writers {
public:
  explicit Writers(unsigned count) {
    try {
      for (unsigned t = 0; t < count; ++t) threads_.emplace_back([this] { Work(); });
    } catch (...) {
      Stop();
      throw;
    }
  }
  ~Writers() { Stop(); }
  void Add(Batch& batch) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(&batch);
    }
    wanted_.notify_one();
  }
  void Wait(const Batch& batch) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return batch.done; });
  }
  bool Done(const Batch& batch) {
    std::lock_guard lock(mutex_);
    return batch.done;
  }

private:
  void Work() {
    while (true) {
      Batch* batch;
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        batch = queue_.front();
        queue_.pop_front();
      }
      batch->Write();
      {
        std::lock_guard lock(mutex_);
        batch->done = true;
      }
      done_.notify_all();
    }
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wanted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  std::mutex mutex_;
  std::condition_variable wanted_, done_;
  std::deque<Batch*> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;  // last: they start when every field is set
};

RegQueryJsonWriter::RegQueryJsonWriter(std::ostream& out) : out_(out) {}

RegQueryJsonWriter::~RegQueryJsonWriter() {
  writers_.reset();  // before the batches they may be writing
}

void RegQueryJsonWriter::Key(const reg::KeyVisit& key) {
  if (!current_) {
    current_ = std::make_unique<Batch>();
    current_->firstKey = keys_;
  }
  Batch& batch = *current_;
  batch.paths += key.path;
  batch.pathEnds.push_back(batch.paths.size());
  batch.values.insert(batch.values.end(), key.values.begin(), key.values.end());
  batch.valueEnds.push_back(batch.values.size());
  ++keys_;
  if (batch.values.size() >= kBatchValues) Hand(false);
}

void RegQueryJsonWriter::Hand(bool last) {
  std::unique_ptr<Batch> batch = std::move(current_);
  if (!batch) return;
  if (!writers_ && !alone_ && !last) {
    // A tree of more than one batch is written on other threads too, while the walk goes on.
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores > 1) {
      try {
        writers_ = std::make_unique<Writers>(std::min(cores - 1, 3u));
      } catch (const std::system_error&) {
      }
    }
    alone_ = !writers_;
  }
  if (!writers_) {
    batch->Write();
    Emit(*batch);
    return;
  }
  writers_->Add(*batch);
  waiting_.push_back(std::move(batch));
  // Written in the walk's order, as soon as they are done; the walk waits when it is too far ahead.
  while (!waiting_.empty() && (waiting_.size() > 8 || writers_->Done(*waiting_.front()))) {
    writers_->Wait(*waiting_.front());
    Emit(*waiting_.front());
    waiting_.erase(waiting_.begin());
  }
}

void RegQueryJsonWriter::Emit(Batch& batch) {
  // Written where a writer of one key after the other writes: once its text since the last write reaches
  // kFlushBytes after a key. What a key that failed would have left unwritten is not written either.
  std::size_t from = 0;
  for (const std::size_t end : batch.textEnds) {
    if (pending_.size() + (end - from) < kFlushBytes) continue;
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    out_.write(batch.text.data() + from, static_cast<std::streamsize>(end - from));
    pending_.clear();
    from = end;
  }
  if (batch.error) std::rethrow_exception(batch.error);
  pending_.append(batch.text, from);
}

void RegQueryJsonWriter::Finish() {
  Hand(true);
  if (writers_) {
    while (!waiting_.empty()) {
      writers_->Wait(*waiting_.front());
      Emit(*waiting_.front());
      waiting_.erase(waiting_.begin());
    }
  }
  pending_ += "\n  ]\n}\n";
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
  out_.flush();
}

}  // namespace quarn::app
