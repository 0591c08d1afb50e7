#pragma once
// The text file an export writes: Windows-1252 text (characters outside it become "?"), CR LF line ends, no
// byte-order mark, written through a 4096-byte buffer (a longer text in one write).
//
// A regular file, or a new name, is written to a temporary file beside it, which Commit renames over the
// target with the mode of the file it replaces; a writer destroyed without Commit, or a run ended by SIGINT,
// SIGTERM, SIGHUP or SIGPIPE, removes it, so an interrupted or failed run never leaves a half-written file
// under the user's name nor spoils the file that was there. What cannot be replaced without harm is written
// in place: a FIFO, a device, and "-" (standard output). A folder is refused, and so is a file with more than
// one hard link: a rename would part it from its other names, writing it in place could leave it half written.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace quarn::shortcut::exports {

class TExportFile {
public:
  static constexpr std::size_t kBufferSize = 4096;

  // A writer for AFileName, or nullptr when the file cannot be created (no such folder, no right to write
  // there, the name is a folder, an empty name); LastError() then says why. Raises nothing.
  static std::unique_ptr<TExportFile> Create(const std::string& AFileName);
  // Why the last Create of this thread gave nullptr, in a few words ("is a folder").
  static const std::string& LastError();
  // For a format whose start fails after Create: the reason LastError gives.
  static void NoteFailure(std::string AReason);

  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  // Writes the UTF-8 text in Windows-1252 followed by CR LF. Raises std::system_error when writing fails.
  void WriteLine(std::string_view AText);
  // The same without the line end: for a text that brings its own CR LF line ends.
  void Write(std::string_view AText);
  // Flushes and closes the file and, unless it is written in place, moves it into place under its name.
  // Raises std::system_error on failure, in which case the temporary file is removed and the target left as
  // it was.
  void Commit();

  // Whether a write has failed; such a file is never committed.
  bool Failed() const { return FFailed; }
  // Whether the target itself is written (a FIFO, a device, standard output): no temporary file.
  bool InPlace() const { return FTemporary.empty(); }
  const std::filesystem::path& Target() const { return FTarget; }

private:
  TExportFile(int AHandle, std::filesystem::path ATarget, std::filesystem::path ATemporary);
  static std::unique_ptr<TExportFile> Refuse(std::string AReason);
  static std::string Describe(const std::filesystem::path& ATarget);
  // The system's half (exports/posix, exports/windows): each returns 0 or the errno value of the failure.
  static int SyncDescriptor(int AHandle);
  static int CloseDescriptor(int AHandle);
  static std::error_code ReplaceTarget(const std::filesystem::path& ATemporary, const std::filesystem::path& ATarget);
  void Append(std::string_view ABytes);
  void Flush();
  void WriteAll(const char* AData, std::size_t ASize);
  void Discard();

  int FHandle;
  std::filesystem::path FTarget;
  std::filesystem::path FTemporary;  // empty when written in place
  int FCleanupSlot = -1;
  std::string FBuffer;
  bool FFailed = false;
};

}  // namespace quarn::shortcut::exports
