#pragma once
// What the commands that write a file share (`export`, `keyboard`): whether the name given is standard output,
// and handing the written file to the desktop's opener (--open).
#include <string>

#include "app/cli/CliContext.h"
#include "platform/WinTypes.h"

namespace quarn::app {

// "-", or a name for what standard output is (/dev/stdout, /proc/self/fd/1, the FIFO it writes to): the file
// is then the output, and no summary may follow it.
bool IsStandardOutput(const std::string& file);

// Makes the desktop's opener be waited for, so that its answer tells whether it could open the file. Call it
// before the file is handed over.
void WaitForDesktopOpener(CliContext& context);

// Raises CliError (exit code 1) naming the file, the opener and its first line of output when its answer
// (ShellExecute's sense: above 32 is success) says it could not open the file.
void CheckOpened(CliContext& context, const std::string& file, platform::NativeUInt openResult);

// Opens the written file with the desktop's opener, waiting for it; raises CliError (exit code 1) on failure.
void OpenWrittenFile(CliContext& context, const std::string& file);

}  // namespace quarn::app
