#pragma once
// The desktop services a front end provides: the save-file chooser (a dialog in the GUI, the output file
// named on the command line) and the "open" of a file or link with the desktop's opener.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace quarn::platform {

struct SaveFileRequest {
  HWND owner = 0;
  std::string title;  // "Export to..."
  std::string filter;  // "csv files (*.csv)|*.csv*|All files (*.*)|*.*"
  std::string defaultExtension;  // "csv"
};

// Results of Open, in ShellExecute's sense: above 32 is success.
inline constexpr NativeUInt SE_ERR_FNF = 2;
inline constexpr NativeUInt SE_ERR_OOM = 8;
inline constexpr NativeUInt SE_ERR_NOASSOC = 31;
inline constexpr NativeUInt SE_OPEN_SUCCEEDED = 42;

class Desktop {
public:
  // The chosen full file name, or nullopt when the user cancels.
  using SaveFileChooser = std::function<std::optional<std::string>(const SaveFileRequest&)>;

  // With no chooser installed every request counts as cancelled.
  void SetSaveFileChooser(SaveFileChooser chooser) { chooser_ = std::move(chooser); }
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) const;

  // The opener's program and leading arguments; the target is appended as one more argument. Default
  // {"xdg-open"}; the program is looked up in PATH.
  void SetOpenerCommand(std::vector<std::string> command) { opener_ = std::move(command); }
  const std::vector<std::string>& OpenerCommand() const { return opener_; }
  // When set, Open waits for the opener and reports its failure, and the opener's output is kept off the
  // terminal: OpenerOutput() gives it after a failure. Otherwise Open returns once the opener has started
  // (some openers run as long as the application they start).
  void SetWaitForOpener(bool wait) { waitForOpener_ = wait; }
  // What the last opener waited for wrote to its standard output and error (at most 4 KB).
  const std::string& OpenerOutput() const { return openerOutput_; }

  // Opens a file or link: runs the opener directly (no shell sees the target). SE_OPEN_SUCCEEDED, or
  // SE_ERR_FNF for an empty target or one the opener reports missing, SE_ERR_NOASSOC when the opener
  // cannot be run or fails.
  NativeUInt Open(const std::string& target) const;

private:
  SaveFileChooser chooser_;
  std::vector<std::string> opener_{"xdg-open"};
  bool waitForOpener_ = false;
  mutable std::string openerOutput_;
};

}  // namespace quarn::platform
