#include "platform/Desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include "platform/ScopeExit.h"

extern char** environ;

namespace quarn::platform {

NativeUInt Desktop::Open(const std::string& target) const {
  if (target.empty() || target.find('\0') != std::string::npos) return SE_ERR_FNF;
  if (opener_.empty() || opener_.front().empty()) return SE_ERR_NOASSOC;

  // A target that begins with "-" would be read as an option; as "./-name" it is the same relative path.
  const std::string argument = target.front() == '-' ? "./" + target : target;
  std::vector<char*> argv;
  for (const std::string& part : opener_) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  openerOutput_.clear();
  // The opener must not read our terminal; one that is waited for writes into a file of its own, which is
  // shown only when it fails, so that its messages do not arrive after the prompt.
  std::FILE* output = waitForOpener_ ? std::tmpfile() : nullptr;
  ScopeExit closeOutput([output] {
    if (output) std::fclose(output);
  });
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return SE_ERR_OOM;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, fileno(output), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(output), STDERR_FILENO);
  }
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return SE_ERR_NOASSOC;

  if (!waitForOpener_) {
    // Reap the opener whenever it ends, without holding up the caller.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return SE_OPEN_SUCCEEDED;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return SE_ERR_NOASSOC;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return SE_OPEN_SUCCEEDED;
  if (output) {
    char buffer[4096];
    std::rewind(output);
    openerOutput_.assign(buffer, std::fread(buffer, 1, sizeof buffer, output));
  }
  // xdg-open exits with 2 when the file does not exist.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return SE_ERR_FNF;
  return SE_ERR_NOASSOC;
}

}  // namespace quarn::platform
