#include "app/cli/WrittenFile.h"

#include "factory/Repository.h"
#include "platform/Desktop.h"
#include "platform/files/RegularFile.h"

namespace quarn::app {

bool IsStandardOutput(const std::string& file) {
  if (file == "-") return true;
  const auto target = platform::IdentityOf(file);
  return target && target == platform::IdentityOfDescriptor(1);
}

void WaitForDesktopOpener(CliContext& context) {
  // The opener returns once the viewer is started: waiting for it tells whether it could open the file.
  if (const auto desktop = context.Environment()->desktop) desktop->SetWaitForOpener(true);
}

void CheckOpened(CliContext& context, const std::string& file, platform::NativeUInt openResult) {
  if (openResult > 32) return;
  const auto desktop = context.Environment()->desktop;
  std::string said = desktop ? desktop->OpenerOutput() : std::string();
  said = said.substr(0, said.find('\n'));
  const std::string opener = desktop && !desktop->OpenerCommand().empty() ? desktop->OpenerCommand().front() : "";
  throw CliError(file + ": written, but the desktop's opener" + (opener.empty() ? "" : " (" + opener + ")") +
                     " could not open it" + (said.empty() ? "" : ": " + said),
                 1);
}

void OpenWrittenFile(CliContext& context, const std::string& file) {
  WaitForDesktopOpener(context);
  const auto system = shortcut::factory::TRepositoryFactory::New(context.Environment())->SystemRepository();
  CheckOpened(context, file, system->ShellExecute(0, "open", file, "", "", platform::SW_SHOWNORMAL));
}

}  // namespace quarn::app
