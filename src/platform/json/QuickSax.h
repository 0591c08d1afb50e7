#pragma once
// A quick reader for the plain JSON our own files hold, handing a SAX handler the events the JSON library's
// `sax_parse` would hand it. The library's lexer copies and counts every byte it reads; this one reads several
// times faster. It reads only a subset of JSON: integers of up to 18 digits, strings of well-formed UTF-8 with
// escapes of characters outside the surrogates. Anything else, and every error, it
// declines without an event for it, and the caller gives the whole text to the library with a fresh handler:
// up to where it stops, the events are the ones the library gives, so that the library repeats them and then
// reports the error, or reads on, in its own words.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::platform::json {

enum class QuickSaxResult {
  Done,  // the whole text read, every event handed over
  Stopped,  // the handler returned false, as the library would have stopped
  Declined,  // something the reader leaves to the library: start again with it
};

namespace detail {

class QuickSaxLexer {
public:
  explicit QuickSaxLexer(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool AtEnd() const { return p_ == end_; }
  char Peek() const { return *p_; }
  void Skip(std::size_t n = 1) { p_ += n; }
  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool TakeWord(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // After the opening quote: the string's text into `out`, the closing quote taken.
  bool String(std::string& out) {
    out.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && IsPlain(static_cast<unsigned char>(*p_))) ++p_;
      out.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (c >= 0x80) {
        if (!MultiByte(out)) return false;
      } else {
        return false;  // a control character, which the library refuses unescaped
      }
    }
  }

  // A number the library reports as an integer: -?(0|[1-9][0-9]*), short enough that it cannot overflow, and
  // followed by no fraction or exponent.
  bool Integer(bool& negative, std::uint64_t& magnitude) {
    negative = Take('-');
    if (p_ == end_ || !IsDigit(*p_)) return false;
    const char* start = p_;
    magnitude = 0;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && IsDigit(*p_)) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p_++ - '0');
    }
    if (p_ - start > 18) return false;
    return p_ == end_ || (*p_ != '.' && *p_ != 'e' && *p_ != 'E' && !IsDigit(*p_));
  }

private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  // The bytes a string's text is copied through as they are: printable ASCII but the quote and the backslash.
  static bool IsPlain(unsigned char c) { return kPlain[c]; }
  static constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
  }();

  bool Escape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    if (end_ - p_ < 4) return false;
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = *p_++;
      const int digit = IsDigit(h)               ? h - '0'
                        : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                        : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                 : -1;
      if (digit < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;  // surrogates, paired or not, are the library's
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  // One character of well-formed UTF-8 (the ranges the library accepts), copied.
  bool MultiByte(std::string& out) {
    const auto lead = static_cast<unsigned char>(*p_);
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= more) return false;
    for (int i = 1; i <= more; ++i) {
      const auto c = static_cast<unsigned char>(p_[i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    out.append(p_, static_cast<std::size_t>(more + 1));
    p_ += more + 1;
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace detail

// Reads `text` into `sax` (the library's SAX interface); see above for what it declines.
template <typename Sax>
QuickSaxResult QuickSaxParse(std::string_view text, Sax& sax) {
  constexpr auto kUnknownSize = static_cast<std::size_t>(-1);  // what the library passes for a container's size
  detail::QuickSaxLexer in(text);
  std::string buffer;
  // For each open container: true for an array.
  std::vector<bool> open;
  // An object's key and its colon, the key handed over; Done when the value may follow.
  auto readKey = [&] {
    if (!in.Take('"') || !in.String(buffer)) return QuickSaxResult::Declined;
    if (!sax.key(buffer)) return QuickSaxResult::Stopped;
    in.SkipSpace();
    return in.Take(':') ? QuickSaxResult::Done : QuickSaxResult::Declined;
  };
  // The library skips a byte order mark and refuses what only begins like one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    in.Skip(3);
  } else if (!text.empty() && static_cast<unsigned char>(text.front()) == 0xEF) {
    return QuickSaxResult::Declined;
  }
  for (;;) {
    // A value.
    in.SkipSpace();
    if (in.AtEnd()) return QuickSaxResult::Declined;
    switch (in.Peek()) {
      case '{':
      case '[': {
        const bool array = in.Peek() == '[';
        in.Skip();
        if (!(array ? sax.start_array(kUnknownSize) : sax.start_object(kUnknownSize))) return QuickSaxResult::Stopped;
        open.push_back(array);
        in.SkipSpace();
        if (in.Take(array ? ']' : '}')) {
          open.pop_back();
          if (!(array ? sax.end_array() : sax.end_object())) return QuickSaxResult::Stopped;
          break;
        }
        if (!array) {
          if (const auto key = readKey(); key != QuickSaxResult::Done) return key;
        }
        continue;
      }
      case '"':
        in.Skip();
        if (!in.String(buffer)) return QuickSaxResult::Declined;
        if (!sax.string(buffer)) return QuickSaxResult::Stopped;
        break;
      case 't':
        if (!in.TakeWord("true")) return QuickSaxResult::Declined;
        if (!sax.boolean(true)) return QuickSaxResult::Stopped;
        break;
      case 'f':
        if (!in.TakeWord("false")) return QuickSaxResult::Declined;
        if (!sax.boolean(false)) return QuickSaxResult::Stopped;
        break;
      case 'n':
        if (!in.TakeWord("null")) return QuickSaxResult::Declined;
        if (!sax.null()) return QuickSaxResult::Stopped;
        break;
      default: {
        bool negative = false;
        std::uint64_t magnitude = 0;
        if (!in.Integer(negative, magnitude)) return QuickSaxResult::Declined;
        const bool handled =
            negative ? sax.number_integer(-static_cast<std::int64_t>(magnitude)) : sax.number_unsigned(magnitude);
        if (!handled) return QuickSaxResult::Stopped;
      }
    }
    // After a value: close what ends here, until a comma calls for the next value.
    for (;;) {
      in.SkipSpace();
      if (open.empty()) return in.AtEnd() ? QuickSaxResult::Done : QuickSaxResult::Declined;
      if (in.AtEnd()) return QuickSaxResult::Declined;
      if (in.Take(',')) {
        if (!open.back()) {
          in.SkipSpace();
          if (const auto key = readKey(); key != QuickSaxResult::Done) return key;
        }
        break;
      }
      const bool array = open.back();
      if (!in.Take(array ? ']' : '}')) return QuickSaxResult::Declined;
      open.pop_back();
      if (!(array ? sax.end_array() : sax.end_object())) return QuickSaxResult::Stopped;
    }
  }
}

}  // namespace quarn::platform::json
