#pragma once
// Temporary files that a SIGINT, SIGTERM, SIGHUP or SIGPIPE ending the process removes first. While one is
// registered, those signals (except any the process ignores) run a handler that unlinks every registered
// file and then lets the signal take its former course; with none left the former handlers come back.
#include <string>

namespace quarn::shortcut::exports {

// A slot number for Forget, or -1 when every slot is taken (the file is then not cleaned up on a signal).
int RememberTemporaryFile(const std::string& AAbsolutePath);
void ForgetTemporaryFile(int ASlot);

}  // namespace quarn::shortcut::exports
