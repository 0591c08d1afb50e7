#pragma once
// The text file an export writes: Windows-1252 text (characters outside it become "?"), CR LF line ends, no
// byte-order mark, written through a 4096-byte buffer. The text goes to a temporary file beside the target,
// which Commit renames over the target; a writer destroyed without Commit removes it, so an interrupted or
// failed run never leaves a half-written file under the user's name nor spoils the file that was there.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quarn::shortcut::exports {

class TExportFile {
public:
  static constexpr std::size_t kBufferSize = 4096;

  // A writer for AFileName, or nullptr when the file cannot be created (no such folder, no right to write
  // there, the name is a folder, an empty name). Raises nothing.
  static std::unique_ptr<TExportFile> Create(const std::string& AFileName);

  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  // Writes the UTF-8 text in Windows-1252 followed by CR LF. Raises std::system_error when writing fails.
  void WriteLine(std::string_view AText);
  // Flushes, closes and moves the file into place under its name. Raises std::system_error on failure, in
  // which case the temporary file is removed and the target left as it was.
  void Commit();

  // Whether a write has failed; such a file is never committed.
  bool Failed() const { return FFailed; }
  const std::filesystem::path& Target() const { return FTarget; }
  const std::filesystem::path& TemporaryPath() const { return FTemporary; }

private:
  TExportFile(int AHandle, std::filesystem::path ATarget, std::filesystem::path ATemporary);
  void Append(std::string_view ABytes);
  void Flush();
  void WriteAll(const char* AData, std::size_t ASize);
  void Discard();

  int FHandle;
  std::filesystem::path FTarget;
  std::filesystem::path FTemporary;
  std::string FBuffer;
  bool FFailed = false;
};

}  // namespace quarn::shortcut::exports
