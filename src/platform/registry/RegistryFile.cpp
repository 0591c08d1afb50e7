#include "platform/registry/RegistryFile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"
#include "platform/registry/RegistryParsing.h"
#include "platform/registry/WineIndex.h"
#include "platform/registry/WineParser.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
using namespace parsing;

namespace {

constexpr std::string_view kNotRegistry =
    "not a registry file (expected 'WINE REGISTRY Version 2', 'Windows Registry Editor Version 5.00' or "
    "'REGEDIT4' on its first line)";

std::string_view FirstLine(std::string_view s) { return TrimBlanksRight(StripCr(s.substr(0, s.find('\n')))); }

// A Wine hive body without its header line: its first key line carries a timestamp or a "\\"-escaped path,
// which no regedit export has.
bool LooksLikeHeaderlessWine(std::string_view s) {
  bool answer = false;
  bool decided = false;
  ForEachLine(s.substr(0, 1 << 16), [&](std::string_view raw) {
    if (decided) return;
    const std::string_view line = TrimBlanksRight(TrimBlanksLeft(StripCr(raw)));
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    decided = true;
    if (line[0] != '[' || StartsWith(line, "[HKEY_") || StartsWith(line, "[-")) return;
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) return;
    const std::string_view after = TrimBlanksLeft(line.substr(close + 1));
    bool timestamp = !after.empty();
    for (char c : after) timestamp = timestamp && c >= '0' && c <= '9';
    answer = timestamp || line.find("\\\\") != std::string_view::npos;
  });
  return answer;
}

}  // namespace

std::optional<FileFormat> DetectFormat(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size() && units.size() < 80; i += 2) {
      const char16_t u =
          static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
      if (u == u'\n') break;
      units += u;
    }
    const std::string first = text::Utf16ToUtf8(units);
    const std::string_view line = FirstLine(first);
    if (line == "Windows Registry Editor Version 5.00") return FileFormat::Regedit5;
    if (line == "REGEDIT4") return FileFormat::Regedit4;
    return std::nullopt;
  }
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::string_view line = FirstLine(bytes);
  if (StartsWith(line, "WINE REGISTRY Version ")) return FileFormat::Wine;
  if (line == "Windows Registry Editor Version 5.00") return FileFormat::Regedit5;
  if (line == "REGEDIT4") return FileFormat::Regedit4;
  if (LooksLikeHeaderlessWine(bytes)) return FileFormat::Wine;
  return std::nullopt;
}

ImportResult ImportRegistryBytes(std::string_view bytes, const std::string& name, Hive& hive, const WarningSink& warn) {
  if (bytes.empty()) throw RegistryFileError(name, 0, "empty file, not a registry file");
  const std::optional<FileFormat> format = DetectFormat(bytes);
  if (!format) throw RegistryFileError(name, 0, std::string(kNotRegistry));
  if (*format == FileFormat::Wine) return ImportWineRegistry(bytes, name, hive, warn);
  return ImportRegedit(bytes, name, hive, warn);
}

namespace {

// The registry file through the one opening for outside files (no wait on a FIFO, regular files only), with
// the registry's own error type.
class File {
public:
  explicit File(const std::string& path) : file_(Open(path)) {}

  // Reads up to `size` bytes into `into`; 0 at the end of the file.
  std::size_t ReadInto(char* into, std::size_t size) {
    try {
      return file_.Read(into, size);
    } catch (const FileReadError& e) {
      Fail(e.Detail());
    }
  }

  [[noreturn]] void Fail(const std::string& message) const { throw RegistryFileError(file_.Name(), 0, message); }
  // Hands the open file over.
  RegularFile Take() { return std::move(file_); }

private:
  static RegularFile Open(const std::string& path) {
    try {
      return RegularFile(PathFromUtf8(path));
    } catch (const FileReadError& e) {
      if (e.Why() == FileReadError::Reason::Folder) {
        throw RegistryFileError(path, 0, "is a folder, not a registry file");
      }
      throw RegistryFileError(path, 0, e.Detail());
    }
  }

  RegularFile file_;
};

}  // namespace

// A hive is limited by memory only; running out of it is not a damaged file.
ImportResult ImportRegistryFile(const std::string& path, Hive& hive, const WarningSink& warn) try {
  File file(path);
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // A plain buffer, not a std::string: growing a string to read into it would clear every piece first.
  std::size_t capacity = kChunk;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t length = 0;
  bool atEnd = false;
  const auto fill = [&] {
    while (!atEnd && length < capacity) {
      const std::size_t n = file.ReadInto(buffer.get() + length, capacity - length);
      atEnd = n == 0;
      length += n;
    }
  };
  fill();
  if (length == 0) file.Fail("empty file, not a registry file");
  const std::optional<FileFormat> format = DetectFormat({buffer.get(), length});
  if (!format) file.Fail(std::string(kNotRegistry));

  if (*format != FileFormat::Wine) {
    // Exports are small, and UTF-16 text is easier decoded whole.
    std::string whole(buffer.get(), length);
    while (!atEnd) {
      const std::size_t old = whole.size();
      whole.resize(old + kChunk);
      const std::size_t n = file.ReadInto(whole.data() + old, kChunk);
      whole.resize(old + n);
      atEnd = n == 0;
    }
    return ImportRegedit(whole, path, hive, warn);
  }

  // A Wine hive can be large: parse it a piece at a time, carrying an unfinished line over to the next piece.
  WineParser parser(path, hive, warn);
  while (true) {
    const std::string_view view(buffer.get(), length);
    std::size_t start = 0;
    while (const void* nl = std::memchr(view.data() + start, '\n', view.size() - start)) {
      const std::size_t end = static_cast<const char*>(nl) - view.data();
      parser.Line(view.substr(start, end - start));
      start = end + 1;
    }
    if (atEnd) {
      if (start < length) parser.Line(view.substr(start));  // the last line has no "\n"
      break;
    }
    if (start == 0 && length == capacity) {
      // One line longer than the buffer: make room for more of it.
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(bigger.get(), buffer.get(), length);
      buffer = std::move(bigger);
      capacity *= 2;
    } else {
      std::memmove(buffer.get(), buffer.get() + start, length - start);
      length -= start;
    }
    fill();
  }
  return parser.Finish();
} catch (const std::bad_alloc&) {
  throw FileOutOfMemoryError(path);
}

ImportResult IndexRegistryBytes(std::string bytes, const std::string& name, Hive& hive, const WarningSink& warn) {
  if (bytes.empty()) throw RegistryFileError(name, 0, "empty file, not a registry file");
  const std::optional<FileFormat> format = DetectFormat(bytes);
  if (!format) throw RegistryFileError(name, 0, std::string(kNotRegistry));
  if (*format != FileFormat::Wine) return ImportRegedit(bytes, name, hive, warn);
  return IndexWineRegistry(MemoryBytes(std::move(bytes)), name, hive, warn);
}

ImportResult IndexRegistryFile(const std::string& path, Hive& hive, const WarningSink& warn) try {
  File file(path);
  char head[1 << 16];
  std::size_t length = 0;
  bool atEnd = false;
  while (length < sizeof head) {
    const std::size_t n = file.ReadInto(head + length, sizeof head - length);
    atEnd = n == 0;
    if (atEnd) break;
    length += n;
  }
  if (length == 0) file.Fail("empty file, not a registry file");
  const std::optional<FileFormat> format = DetectFormat({head, length});
  if (!format) file.Fail(std::string(kNotRegistry));
  if (*format != FileFormat::Wine) return ImportRegistryFile(path, hive, warn);
  // A file that ended within the first read is all in memory already: its keys are read from there, with no
  // further reads of the file (and no checks that it stayed as it was).
  if (atEnd) return IndexWineRegistry(MemoryBytes(std::string(head, length)), path, hive, warn);
  return IndexWineRegistry(FileBytes(file.Take()), path, hive, warn);
} catch (const std::bad_alloc&) {
  throw FileOutOfMemoryError(path);
}

}  // namespace quarn::platform::registry
