/*
 * Builds the bytes of a resource-only PE image in memory and puts them on disk. BuildImage makes
 * the .rsrc section first, because the headers need its size; that section is a three-level
 * directory followed by the version blocks, each normally a tree of Node written out by Emit.
 * Bytes are appended in file order, so offsets stated early must match what is appended later.
 * Only the node lengths and the image checksum are filled in afterwards, once the bytes they cover
 * exist.
 */
#include "pe/PeWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/text/Text.h"

namespace quarn::platform::pe {
namespace {

// Low byte first whatever the host's byte order, as PE files are little-endian. The Put functions
// append; the Set functions overwrite bytes that must already be there.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void Set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Set16(out, at, static_cast<std::uint16_t>(v));
  Set16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}
// Alignment counts from the start of out, so a block padded in its own vector stays aligned only
// if it is later placed at an aligned offset.
void PadTo(std::vector<std::uint8_t>& out, std::size_t alignment) {
  while (out.size() % alignment != 0) out.push_back(0);
}
std::uint32_t AlignUp(std::uint32_t v, std::uint32_t alignment) { return (v + alignment - 1) / alignment * alignment; }

// A node of the version block: a key, a value (text or bytes), children.
struct Node {
  std::u16string key;
  std::uint16_t type = 0;  // 1 for a text value
  std::uint16_t valueLength = 0;  // characters for a text, bytes otherwise
  std::vector<std::uint8_t> value;
  std::vector<Node> children;
};

// Three 16-bit words come first, then the null-terminated key, padding, the value and the
// children. For the root, 6 bytes and the 32 of "VS_VERSION_INFO" with its null make 38, so the
// value starts at 40.
void Emit(std::vector<std::uint8_t>& out, const Node& node) {
  const std::size_t start = out.size();
  Put16(out, 0);
  Put16(out, node.valueLength);
  Put16(out, node.type);
  for (char16_t c : node.key) Put16(out, c);
  Put16(out, 0);
  PadTo(out, 4);
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const Node& child : node.children) {
    // This padding counts in the parent's length but not in that of the child before it, which is
    // already set.
    PadTo(out, 4);
    Emit(out, child);
  }
  // The length includes the children, so it replaces the zero written at the start only once they
  // are out.
  Set16(out, start, static_cast<std::uint16_t>(out.size() - start));
}

// The length is counted in UTF-16 units, not bytes: "Acme" gives a valueLength of 5 and 10 bytes
// of value.
Node TextNode(const std::string& name, const std::string& utf8) {
  Node node;
  node.key = text::Utf8ToUtf16(name);
  node.type = 1;
  const std::u16string value = text::Utf8ToUtf16(utf8);
  node.valueLength = static_cast<std::uint16_t>(value.size() + 1);  // the terminating null counts
  for (char16_t c : value) Put16(node.value, c);
  Put16(node.value, 0);
  return node;
}

Node Branch(const std::u16string& key, std::uint16_t type = 1) {
  Node node;
  node.key = key;
  node.type = type;
  return node;
}

// The headers take one file-alignment unit in the file and the first page in memory, so the only
// section starts at 0x200 in the file and at 0x1000 when loaded.
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kResourceRva = 0x1000;

// The PE checksum: 16-bit one's-complement-style sum of the file with the checksum field taken as zero,
// plus the file's length.
std::uint32_t PeChecksum(const std::vector<std::uint8_t>& image, std::size_t checksumAt) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    // The field is passed over as two whole words, so checksumAt has to be even.
    if (i == checksumAt || i == checksumAt + 2) continue;
    const std::uint16_t word = static_cast<std::uint16_t>(image[i] | (i + 1 < image.size() ? image[i + 1] << 8 : 0));
    sum += word;
    // Adding the carry back keeps the sum within 16 bits: 0xFFFF + 2 = 0x10001, which folds to 2.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + image.size());
}

std::vector<std::uint8_t> BuildResourceSection(const PeImageContent& content) {
  std::vector<VersionResourceContent> versions = content.versions;
  if (content.sortLanguages)
    std::stable_sort(versions.begin(), versions.end(),
                     [](const auto& a, const auto& b) { return a.language < b.language; });
  const std::uint32_t count = static_cast<std::uint32_t>(versions.size());
  std::vector<std::uint8_t> out;
  auto directory = [&](std::uint16_t idEntries) {
    Put32(out, 0);  // characteristics
    Put32(out, 0);  // time stamp: none, so that the same description writes the same bytes
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);  // named entries
    Put16(out, idEntries);
  };
  constexpr std::uint32_t kNames = 24, kLanguages = 48;
  // A directory takes 16 bytes and an entry 8, so the name level is at 24 and the language level
  // at 48. The data entries follow the language entries: at 72 for one version, at 80 for two.
  const std::uint32_t dataEntries = kLanguages + 16 + 8 * count;
  directory(1);
  Put32(out, RT_VERSION);
  // The high bit marks an offset that leads to another directory. The language entries below leave
  // it clear, since they lead to data entries.
  Put32(out, 0x80000000u | kNames);
  directory(1);
  Put32(out, VS_VERSION_INFO);
  Put32(out, 0x80000000u | kLanguages);
  directory(static_cast<std::uint16_t>(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    Put32(out, versions[i].language);
    Put32(out, dataEntries + 16 * i);
  }
  std::vector<std::vector<std::uint8_t>> blocks;
  for (const auto& v : versions) blocks.push_back(BuildVersionInfoBlock(v));
  // Works out where the last loop will put each block, so both must round up to 8 in the same way.
  // With two versions the first block is at 112; if it has 92 bytes it ends at 204 and the second
  // goes to 208.
  std::uint32_t at = AlignUp(dataEntries + 16 * count, 8);
  for (std::uint32_t i = 0; i < count; ++i) {
    // An address relative to the image base, unlike the directory offsets above, which count from
    // the section's start.
    Put32(out, kResourceRva + at);
    Put32(out, static_cast<std::uint32_t>(blocks[i].size()));
    Put32(out, 0);  // code page of the data: unused by loaders
    Put32(out, 0);
    at = AlignUp(at + static_cast<std::uint32_t>(blocks[i].size()), 8);
  }
  for (const auto& block : blocks) {
    PadTo(out, 8);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

}  // namespace

// Reads one part per round until the text ends, so "1.2" gives {1, 2, 0, 0}. A dot at the end
// leads to a round without digits and is refused, as is an empty text.
std::optional<FourPartVersion> ParseVersion(std::string_view text) {
  FourPartVersion version{};
  std::size_t part = 0;
  std::size_t pos = 0;
  for (;;) {
    if (part == 4) return std::nullopt;
    const std::size_t dot = std::min(text.find('.', pos), text.size());
    const std::string_view digits = text.substr(pos, dot - pos);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit, so its end has to be compared too:
    // "3b" would otherwise count as 3.
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || value > 0xFFFF)
      return std::nullopt;
    version[part++] = static_cast<std::uint16_t>(value);
    if (dot == text.size()) return version;
    pos = dot + 1;
  }
}

tagVS_FIXEDFILEINFO MakeFixedFileInfo(const FourPartVersion& fileVersion, const FourPartVersion& productVersion,
                                      std::uint32_t fileType) {
  tagVS_FIXEDFILEINFO info;
  info.dwSignature = kFixedFileInfoSignature;
  info.dwStrucVersion = 0x00010000;
  info.dwFileVersionMS = (std::uint32_t{fileVersion[0]} << 16) | fileVersion[1];
  info.dwFileVersionLS = (std::uint32_t{fileVersion[2]} << 16) | fileVersion[3];
  info.dwProductVersionMS = (std::uint32_t{productVersion[0]} << 16) | productVersion[1];
  info.dwProductVersionLS = (std::uint32_t{productVersion[2]} << 16) | productVersion[3];
  info.dwFileFlagsMask = 0x3F;
  info.dwFileOS = VOS_NT_WINDOWS32;
  info.dwFileType = fileType;
  return info;
}

std::vector<std::uint8_t> BuildVersionInfoBlock(const VersionResourceContent& content) {
  // Given bytes go out as they are; of the other fields only the language still matters, for the
  // directory entry.
  if (!content.rawBlock.empty()) return content.rawBlock;
  Node root = Branch(u"VS_VERSION_INFO", 0);
  if (content.withFixedFileInfo) {
    const tagVS_FIXEDFILEINFO& f = content.fixed;
    // The order is the record's layout: 13 fields of 4 bytes. The valueLength is therefore 52, as
    // this node's value is counted in bytes.
    for (std::uint32_t v : {f.dwSignature, f.dwStrucVersion, f.dwFileVersionMS, f.dwFileVersionLS, f.dwProductVersionMS,
                            f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags, f.dwFileOS, f.dwFileType,
                            f.dwFileSubtype, f.dwFileDateMS, f.dwFileDateLS})
      Put32(root.value, v);
    root.valueLength = static_cast<std::uint16_t>(root.value.size());
  }
  if (content.withStringTable) {
    Node info = Branch(u"StringFileInfo");
    auto addTable = [&info](const VersionStringTable& t) {
      // The key is language and code page in hexadecimal: 1033 and 1252 give "040904E4".
      Node table = Branch(text::Utf8ToUtf16(text::Format("%04X%04X", t.language, t.codePage)));
      for (const auto& [name, value] : t.strings) table.children.push_back(TextNode(name, value));
      info.children.push_back(std::move(table));
    };
    addTable({content.language, content.codePage, content.strings});
    for (const VersionStringTable& t : content.extraStringTables) addTable(t);
    root.children.push_back(std::move(info));
  }
  if (content.withTranslation) {
    Node var = Branch(u"Translation", 0);
    Put16(var.value, content.language);
    Put16(var.value, content.codePage);
    // The language is in the low half, so Put32 writes it first, like the two calls above: 1033
    // and 1252 are 0x04E40409.
    for (std::uint32_t t : content.extraTranslations) Put32(var.value, t);
    var.valueLength = static_cast<std::uint16_t>(var.value.size());
    Node info = Branch(u"VarFileInfo");
    info.children.push_back(std::move(var));
    root.children.push_back(std::move(info));
  }
  std::vector<std::uint8_t> out;
  Emit(out, root);
  return out;
}

std::vector<std::uint8_t> BuildImage(const PeImageContent& content) {
  const bool pe32Plus = content.machine == IMAGE_FILE_MACHINE_AMD64;
  const std::vector<std::uint8_t> rsrc = BuildResourceSection(content);
  const std::uint32_t rsrcSize = static_cast<std::uint32_t>(rsrc.size());
  const std::uint32_t rawSize = AlignUp(rsrcSize, kFileAlignment);
  const std::uint32_t headersSize = kFileAlignment;

  std::vector<std::uint8_t> out;
  // DOS header: the signature and the offset of the NT headers; no DOS program.
  Put16(out, 0x5A4D);
  out.resize(0x3C, 0);
  Put32(out, 0x40);
  // NT signature and file header.
  Put32(out, 0x00004550);
  Put16(out, content.machine);
  Put16(out, 1);  // sections
  Put32(out, 0);  // time stamp
  Put32(out, 0);  // symbol table
  Put32(out, 0);  // symbols
  // Both forms end in 16 directories of 8 bytes; the fields before them take 112 bytes in PE32+
  // and 96 in PE32.
  const std::uint16_t optionalSize = pe32Plus ? 240 : 224;
  Put16(out, optionalSize);
  // Executable, DLL; 32-bit machine or large-address aware.
  Put16(out, static_cast<std::uint16_t>(0x2002 | (pe32Plus ? 0x0020 : 0x0100)));
  // Optional header.
  const std::size_t optionalAt = out.size();
  Put16(out, pe32Plus ? IMAGE_NT_OPTIONAL_HDR64_MAGIC : IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  out.push_back(14);  // linker version
  out.push_back(0);
  Put32(out, 0);  // size of code
  Put32(out, rawSize);  // size of initialised data
  Put32(out, 0);  // size of uninitialised data
  Put32(out, 0);  // entry point: none, a resource-only library
  Put32(out, kResourceRva);  // base of code
  if (pe32Plus) {
    Put32(out, 0x80000000u);  // image base 0x180000000
    Put32(out, 0x1);
  } else {
    Put32(out, kResourceRva);  // base of data
    Put32(out, 0x10000000u);  // image base
  }
  Put32(out, kSectionAlignment);
  Put32(out, kFileAlignment);
  Put16(out, 6);  // operating system version
  Put16(out, 0);
  Put16(out, 0);  // image version
  Put16(out, 0);
  Put16(out, 6);  // subsystem version
  Put16(out, 0);
  Put32(out, 0);  // Win32 version value
  // Rounded to the section alignment, unlike rawSize: a section of 0x300 bytes takes 0x400 in the
  // file and makes this 0x2000.
  Put32(out, kResourceRva + AlignUp(rsrcSize, kSectionAlignment));  // size of image
  Put32(out, headersSize);
  const std::size_t checksumAt = out.size();
  Put32(out, 0);
  Put16(out, 2);  // subsystem: Windows GUI
  Put16(out, 0x0500);  // NX compatible, no SEH
  for (std::uint32_t v : {0x100000u, 0x1000u, 0x100000u, 0x1000u}) {  // stack and heap reserve and commit
    Put32(out, v);
    if (pe32Plus) Put32(out, 0);
  }
  Put32(out, 0);  // loader flags
  Put32(out, 16);  // data directories
  for (std::uint32_t i = 0; i < 16; ++i) {
    Put32(out, i == 2 ? kResourceRva : 0);
    Put32(out, i == 2 ? rsrcSize : 0);
  }
  // Catches a header field added or dropped without a matching change to optionalSize, which would
  // shift the section table away from where a loader looks for it.
  if (out.size() != optionalAt + optionalSize) throw std::logic_error("PE writer: optional header size");
  // Section table.
  const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  out.insert(out.end(), name, name + 8);
  Put32(out, rsrcSize);
  Put32(out, kResourceRva);
  Put32(out, rawSize);
  Put32(out, headersSize);
  Put32(out, 0);  // relocations
  Put32(out, 0);  // line numbers
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 0x40000040u);  // initialised data, readable
  // The headers end at 0x160 for PE32 and 0x170 for PE32+, so this only adds zeros, and the
  // section begins at the file offset its table entry states.
  out.resize(headersSize, 0);
  out.insert(out.end(), rsrc.begin(), rsrc.end());
  out.resize(headersSize + rawSize, 0);
  // Comes last because the sum covers all the other bytes, including the final padding.
  Set32(out, checksumAt, PeChecksum(out, checksumAt));
  return out;
}

bool WriteImage(const std::filesystem::path& file, const PeImageContent& content, std::string& error) {
  const std::vector<std::uint8_t> image = BuildImage(content);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + temporary.string();
      return false;
    }
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing before the test pushes out the last buffered bytes, so a failed write shows here and
    // not after the rename.
    out.close();
    if (!out) {
      error = "cannot write " + temporary.string();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    error = "cannot rename " + temporary.string() + " to " + file.string() + ": " + ec.message();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace quarn::platform::pe
