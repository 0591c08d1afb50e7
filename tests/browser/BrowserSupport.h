#pragma once
// Headless Chromium for the tests of the HTML pages: finding it, running it without a shell under a time
// limit, and its arguments.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::test::browser {

namespace fs = std::filesystem;

inline std::optional<std::string> FindChromium() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = folder + "/" + name;
      if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return std::nullopt;
}

struct ProcessResult {
  int status = -1;
  std::string out;
  bool timedOut = false;
};

// Runs the program with the arguments, no shell in between; stdout is collected, stderr goes to a file.
inline ProcessResult RunProcess(const std::vector<std::string>& AArguments, const fs::path& AErrorLog,
                                std::chrono::seconds ATimeout) {
  ProcessResult result;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], 1);
    const int err = ::open(AErrorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, 0);
    ::setpgid(0, 0);  // its own group, so that a timeout ends the browser's helpers too
    std::vector<char*> argv;
    for (const auto& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    return result;
  }
  // The browser's helpers may hold the pipe open after it exits, so the end is the browser's own exit.
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  char buffer[65536];
  auto drain = [&] {
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      result.out.append(buffer, static_cast<std::size_t>(n));
  };
  for (;;) {
    pollfd p{pipeFds[0], POLLIN, 0};
    ::poll(&p, 1, 100);
    drain();
    if (::waitpid(child, &result.status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      ::kill(-child, SIGKILL);
      ::waitpid(child, &result.status, 0);
      break;
    }
  }
  drain();
  ::close(pipeFds[0]);
  ::kill(-child, SIGKILL);  // helpers that outlived the browser
  return result;
}

// The text with every `what` replaced by `with`, for filling placeholders of a page's checking script.
inline std::string Replace(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
    text.replace(at, what.size(), with);
  }
  return text;
}

inline std::string HtmlUnescape(std::string text) {
  for (const auto& [entity, c] :
       {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    text = Replace(std::move(text), entity, c);
  }
  return text;
}

// The arguments every run shares: headless, offline, a profile of its own, a window of `AWindowSize`
// ("1024,768"), and every tile painted before a screenshot is taken, not only the first ones.
inline std::vector<std::string> BrowserArguments(const std::string& AChromium, const fs::path& AProfile,
                                                 const std::string& AWindowSize) {
  std::vector<std::string> args{
      AChromium,
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--user-data-dir=" + AProfile.string(),
      "--window-size=" + AWindowSize,
      "--hide-scrollbars",
      "--virtual-time-budget=5000",
      "--run-all-compositor-stages-before-draw",
  };
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  return args;
}

}  // namespace quarn::test::browser
