/*
 * Opens a hyperlink address after the policy in LinkUrlPolicy has accepted it. The shell's "open"
 * is tried first. A result of 32 or less triggers a fallback that reads the ".htm" class and its
 * open command from the registry, builds a command line with the URL as one quoted argument,
 * converts it to the ANSI code page and runs it. The fallback's result replaces the shell's only
 * when it actually ran. A final result of 32 or less is turned into a sentence and shown under the
 * caller's caption.
 */
#include "ui/LinkOpening.h"

#include <optional>

#include "log/LogApi.h"
#include "ui/LinkUrlPolicy.h"

namespace zv {
namespace {

// Shell and WinExec results are failures up to and including 32. For example, 2 means "file not
// found" and 42 counts as started.
constexpr int32_t kStarted = 32;  // results above this one mean success
constexpr wchar_t kCantOpen[] = L"Can't open link:\n\n";

// The browser registered for ".htm" pages, started with url; nullopt when the
// registry does not name one or its command line cannot be formed.
std::optional<int32_t> RunRegisteredBrowser(platform::Shell& shell, platform::Machine& machine,
                                            const std::wstring& url) {
  // Reads the default value of the ".htm" class, which names the page class. A missing or empty
  // value ends the fallback.
  const std::optional<std::wstring> pageClass = shell.ClassesRootDefault(L".htm", kMaxBrowserKeyChars);
  if (!pageClass || pageClass->empty()) return std::nullopt;
  // For example, a page class "htmlfile" leads to "htmlfile\shell\open\command".
  const std::optional<std::wstring> command =
      shell.ClassesRootDefault(*pageClass + L"\\shell\\open\\command", kMaxBrowserKeyChars);
  if (!command) return std::nullopt;

  bool lossless = true;
  // The conversion clears lossless when any character has no equivalent in the code page. Such a
  // line is not run.
  const std::string line = machine.ToAnsiCodePage(BrowserCommandLine(*command, url), lossless);
  // The limit includes the terminator, so at most 519 bytes of text are allowed.
  if (!lossless || line.size() > kMaxBrowserCommandBytes - 1) {
    LogWarning(L"Browser command for the link does not fit %d bytes of the code page: %s",
               static_cast<int32_t>(kMaxBrowserCommandBytes - 1), PrintableUrl(url));
    return std::nullopt;
  }
  // Run's result is returned as is, and OpenLink uses it in place of the shell's result.
  return shell.Run(line, platform::kShowNormal);
}

void Refuse(platform::Shell& shell, const std::wstring& caption, const std::wstring& reason) {
  // The user sees "Can't open link:", a blank line, and then the reason.
  shell.Alert(caption, kCantOpen + reason);
}

}  // namespace

// For example, `"b.exe" -u "%1"` gives `"b.exe" -u ` and `b.exe %1` gives `b.exe `. With no %1,
// find yields npos and substr keeps the whole command.
std::wstring BrowserCommandPrefix(const std::wstring& command) {
  const size_t quoted = command.find(L"\"%1\"");
  if (quoted != std::wstring::npos) return command.substr(0, quoted);
  return command.substr(0, command.find(L"%1"));
}

std::wstring BrowserCommandLine(const std::wstring& command, const std::wstring& url) {
  return BrowserCommandPrefix(command) + L" \"" + url + L"\"";
}

// Each code without its own text falls to the default. For example, 7 gives "Unknown Error (7)
// occurred.".
std::wstring ShellResultReason(int32_t result) {
  switch (result) {
    case 0: return L"The operating system is out\nof memory or resources.";
    case 2: return L"The specified file was not found.";
    case 3: return L"The specified path was not found.";
    case 5: return L"The operating system denied\naccess to the specified file.";
    case 8: return L"There was not enough memory to complete the operation.";
    case 11: return L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return L"A sharing violation occurred. ";
    case 27: return L"The filename association is\nincomplete or invalid.";
    case 28: return L"The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return L"The DDE transaction failed.";
    case 30:
      return L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return L"There is no application associated\nwith the given filename extension.";
    case 32: return L"The specified dynamic-link library was not found.";
    default: return L"Unknown Error (" + std::to_wstring(result) + L") occurred.";
  }
}

bool OpenLink(platform::Shell& shell, platform::Machine& machine, const std::wstring& url,
              const std::wstring& caption) {
  // A refused address is logged with control characters replaced, and it never reaches the shell.
  const std::wstring refused = WhyLinkIsRefused(url);
  if (!refused.empty()) {
    LogError(L"Link refused: %s (%s)", PrintableUrl(url), refused);
    Refuse(shell, caption, refused);
    return false;
  }

  int32_t result = shell.Open(url, platform::kShowNormal);
  if (result <= kStarted) {
    LogWarning(L"Can\u00B4t open link %s with the shell (%d), trying the browser for .htm", url, result);
    // If the fallback cannot run, the shell's failing result stays and its reason is shown.
    if (const std::optional<int32_t> browser = RunRegisteredBrowser(shell, machine, url)) result = *browser;
  }
  if (result > kStarted) {
    LogInfo(L"Link opened: %s", url);
    return true;
  }
  // Only results of 32 or less reach this point.
  const std::wstring reason = ShellResultReason(result);
  LogError(L"Can\u00B4t open link %s (%d)", url, result);
  Refuse(shell, caption, reason);
  return false;
}

}  // namespace zv
