/*
 * Turns a JSON description into a list of image jobs and writes each one below an output folder.
 * Each entry of "files" yields one version resource and then its extra languages, which fall back
 * on values the entry has settled. The helpers report a fault by throwing a DescriptionError, and
 * the public parse function turns that into false and a message. The whole description is checked
 * before the first folder is made, so a fault in the last entry still leaves the disk untouched.
 */
#include "pe/PeDescription.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quarn::platform::pe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;  // keeps the string table in the order written

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Null means the field is absent. A field written as JSON null is still found, so it fails the
// callers' type checks instead of taking the default.
const Json* Field(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// A null fallback makes the field required. A field of the wrong type is a fault even when there
// is a fallback.
std::string Text(const Json& object, const char* name, const std::string& where, const std::string* fallback) {
  const Json* value = Field(object, name);
  if (value == nullptr) {
    if (fallback != nullptr) return *fallback;
    throw DescriptionError(where + "." + name + ": missing");
  }
  if (!value->is_string()) throw DescriptionError(where + "." + name + ": expected a string");
  return value->get<std::string>();
}

std::uint16_t Word(const Json& object, const char* name, const std::string& where, std::uint16_t fallback) {
  const Json* value = Field(object, name);
  if (value == nullptr) return fallback;
  // The range is checked on the 64-bit value, before narrowing: 70000 cast straight to 16 bits
  // would pass as 4464.
  if (!value->is_number_integer() || value->get<std::int64_t>() < 0 || value->get<std::int64_t>() > 0xFFFF)
    throw DescriptionError(where + "." + name + ": expected a number from 0 to 65535");
  return static_cast<std::uint16_t>(value->get<std::int64_t>());
}

FourPartVersion Version(const std::string& text, const std::string& where) {
  const auto version = ParseVersion(text);
  if (!version) throw DescriptionError(where + ": expected a version a.b.c.d, got \"" + text + "\"");
  return *version;
}

// What an extra language takes from its file unless it gives its own.
struct Inherited {
  std::string fileVersion;
  std::string productVersion;
  std::uint32_t fileType = VFT_DLL;
  std::uint16_t codePage = 1252;
};

// Called with own for the file's entry and with from for its extra languages, so what the first
// call settles becomes the defaults of the others. Language and strings are not passed on.
VersionResourceContent Resource(const Json& object, const std::string& where, const Inherited* from, Inherited* own) {
  if (!object.is_object()) throw DescriptionError(where + ": expected an object");
  Inherited d = from != nullptr ? *from : Inherited{};
  d.fileVersion = Text(object, "fileVersion", where, from != nullptr ? &from->fileVersion : nullptr);
  // fileVersion has to be settled first, as it is the default here for the file's entry. An extra
  // language takes the file's productVersion even if it gives its own fileVersion: for a file at
  // 2.0 and an extra at 3.0, neither naming a productVersion, both get 2.0.
  d.productVersion = Text(object, "productVersion", where, from != nullptr ? &from->productVersion : &d.fileVersion);
  if (const Json* type = Field(object, "fileType")) {
    if (*type == "dll") {
      d.fileType = VFT_DLL;
    } else if (*type == "app") {
      d.fileType = VFT_APP;
    } else {
      throw DescriptionError(where + ".fileType: expected \"dll\" or \"app\"");
    }
  }
  d.codePage = Word(object, "codePage", where, d.codePage);

  VersionResourceContent content;
  // An extra language without this field also gets 0x409, and Parse then refuses it if the file
  // has that language too.
  content.language = Word(object, "language", where, 0x409);
  content.codePage = d.codePage;
  const FourPartVersion fileVersion = Version(d.fileVersion, where + ".fileVersion");
  const FourPartVersion productVersion = Version(d.productVersion, where + ".productVersion");
  content.fixed = MakeFixedFileInfo(fileVersion, productVersion, d.fileType);
  if (const Json* strings = Field(object, "strings")) {
    if (!strings->is_object()) throw DescriptionError(where + ".strings: expected an object");
    for (const auto& [name, value] : strings->items()) {
      if (!value.is_string()) throw DescriptionError(where + ".strings." + name + ": expected a string");
      content.strings.emplace_back(name, value.get<std::string>());
    }
  }
  if (own != nullptr) *own = d;
  return content;
}

// "C:\\Program Files\\X.dll" as the path below the output folder, which stands for drive C.
std::string DriveCRelative(const std::string& text, const std::string& where) {
  if (text.size() < 4 || (text[0] != 'C' && text[0] != 'c') || text[1] != ':' || (text[2] != '\\' && text[2] != '/'))
    throw DescriptionError(where + ".path: expected a path on drive C:, got \"" + text + "\"");
  std::string relative = text.substr(3);
  // Where only a slash separates path parts, a backslash would count as part of a name, and
  // OutputPath would not see a ".." between two of them.
  for (char& c : relative)
    if (c == '\\') c = '/';
  return relative;
}

// A relative path that stays inside the output folder, whatever the description says.
fs::path OutputPath(const std::string& text, const std::string& where) {
  // Inner steps are resolved first, so "a/../b.dll" is accepted as "b.dll", while "a/../../b.dll"
  // keeps a leading ".." and is refused below. Parse also relies on this single spelling to find
  // duplicates.
  const fs::path path = fs::path(text).lexically_normal();
  if (text.empty() || path.has_root_name() || path.has_root_directory())
    throw DescriptionError(where + ".output: expected a relative path, got \"" + text + "\"");
  for (const fs::path& part : path)
    if (part == "..") throw DescriptionError(where + ".output: must not leave the output folder: \"" + text + "\"");
  // "dir/" has an empty file name, and "dir/.." normalises to ".".
  if (path.filename().empty() || path.filename() == ".")
    throw DescriptionError(where + ".output: names no file: \"" + text + "\"");
  return path;
}

std::vector<ImageJob> Parse(std::string_view json) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::parse_error& e) {
    throw DescriptionError(std::string("not valid JSON: ") + e.what());
  }
  const Json* files = root.is_object() ? Field(root, "files") : nullptr;
  if (files == nullptr || !files->is_array()) throw DescriptionError("expected an object with a \"files\" array");
  std::vector<ImageJob> jobs;
  for (std::size_t i = 0; i < files->size(); ++i) {
    const Json& entry = (*files)[i];
    const std::string where = "files[" + std::to_string(i) + "]";
    ImageJob job;
    Inherited own;
    job.image.versions.push_back(Resource(entry, where, nullptr, &own));
    // When both are given, "path" decides and "output" is not read.
    job.output = Field(entry, "path") != nullptr
                     ? OutputPath(DriveCRelative(Text(entry, "path", where, nullptr), where), where)
                     : OutputPath(Text(entry, "output", where, nullptr), where);
    if (const Json* machine = Field(entry, "machine")) {
      if (*machine == "i386") {
        job.image.machine = IMAGE_FILE_MACHINE_I386;
      } else if (*machine == "amd64") {
        job.image.machine = IMAGE_FILE_MACHINE_AMD64;
      } else {
        throw DescriptionError(where + ".machine: expected \"i386\" or \"amd64\"");
      }
    }
    if (const Json* extra = Field(entry, "extraLanguages")) {
      if (!extra->is_array()) throw DescriptionError(where + ".extraLanguages: expected an array");
      for (std::size_t k = 0; k < extra->size(); ++k)
        job.image.versions.push_back(
            Resource((*extra)[k], where + ".extraLanguages[" + std::to_string(k) + "]", &own, nullptr));
    }
    // Each version becomes one entry of the language directory, which is keyed by this number, so
    // two equal ones could not be told apart.
    const auto& versions = job.image.versions;
    for (std::size_t a = 0; a < versions.size(); ++a)
      for (std::size_t b = a + 1; b < versions.size(); ++b)
        if (versions[a].language == versions[b].language)
          throw DescriptionError(where + ": language " + std::to_string(versions[a].language) + " is given twice");
    for (const ImageJob& earlier : jobs)
      if (earlier.output == job.output)
        throw DescriptionError(where + ".output: \"" + job.output.string() + "\" is written twice");
    jobs.push_back(std::move(job));
  }
  return jobs;
}

}  // namespace

// jobs is assigned only after the whole parse succeeds, so on a fault it keeps what it held. Other
// exceptions, such as running out of memory, pass through.
bool ParseImageDescription(std::string_view json, std::vector<ImageJob>& jobs, std::string& error) {
  try {
    jobs = Parse(json);
    return true;
  } catch (const DescriptionError& e) {
    error = e.what();
    return false;
  }
}

bool WriteImagesFromDescription(const fs::path& description, const fs::path& outputDir, std::string& error) {
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    error = description.string() + ": cannot open";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ImageJob> jobs;
  if (!ParseImageDescription(text.str(), jobs, error)) {
    error = description.string() + ": " + error;
    return false;
  }
  // From here on faults come from the file system. The first one ends the run, and images written
  // before it stay in place.
  for (const ImageJob& job : jobs) {
    const fs::path target = outputDir / job.output;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      error = "cannot create " + target.parent_path().string() + ": " + ec.message();
      return false;
    }
    if (!WriteImage(target, job.image, error)) return false;
  }
  return true;
}

}  // namespace quarn::platform::pe
