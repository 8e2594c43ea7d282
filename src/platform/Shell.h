#pragma once
// What opening a web link needs from the system: the shell's "open", the
// browser registered for web pages, starting a command line, and a warning
// to the user. The decisions (which addresses are opened at all, the
// fallback to the registered browser, the texts) are the core's.
#include <cstdint>
#include <optional>
#include <string>

namespace zv::platform {

// ShowWindow mode for a started program: show it normally and activate it.
inline constexpr int32_t kShowNormal = 5;  // SW_SHOW

class Shell {
 public:
  virtual ~Shell() = default;
  // ShellExecuteW with the verb "open", no parameters and no folder; its
  // result: above 32 when the target was handed on, else the error (0..32).
  virtual int32_t Open(const std::wstring& target, int32_t showMode) = 0;
  // The default value of HKEY_CLASSES_ROOT\<subKey> as text, when it exists
  // and fits in maxChars characters with its terminator; nullopt otherwise.
  virtual std::optional<std::wstring> ClassesRootDefault(const std::wstring& subKey, uint32_t maxChars) = 0;
  // WinExec: starts the single-byte command line; its result: above 31 when
  // the program was started, else the error (0..31).
  virtual int32_t Run(const std::string& commandLine, int32_t showMode) = 0;
  // The exclamation beep, then a message box with the exclamation icon and
  // an OK button, owned by the calling thread's active window. Returns when
  // the box is closed.
  virtual void Alert(const std::wstring& caption, const std::wstring& text) = 0;
};

}  // namespace zv::platform
