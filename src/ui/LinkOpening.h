#pragma once
// Opening a hyperlink's address in the user's browser: the shell's "open"
// first, then the browser registered for ".htm" pages, and a message box
// with the reason when neither starts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Machine.h"
#include "platform/Shell.h"

namespace zv {

// The registry reads of the fallback take values of at most this many
// characters, terminator included.
inline constexpr uint32_t kMaxBrowserKeyChars = 260;
// The fallback's single-byte command line, terminator included.
inline constexpr size_t kMaxBrowserCommandBytes = 520;

// The browser command without its URL placeholder: cut before the first
// "%1" enclosed in double quotes (before the opening quote), or failing that
// before the first bare %1; kept whole when it has none.
std::wstring BrowserCommandPrefix(const std::wstring& command);

// The fallback's command line: the prefix, a blank and the URL as one
// double-quoted argument.
std::wstring BrowserCommandLine(const std::wstring& command, const std::wstring& url);

// Why the shell or WinExec did not start anything, for a result of 32 or
// less ("Unknown Error (%d) occurred." for a number without a text).
std::wstring ShellResultReason(int32_t result);

// Opens url when the address policy (LinkUrlPolicy.h) allows it; true when a
// browser was started. A refused address and a failed start each sound the
// exclamation beep, show "Can't open link:\n\n<reason>" under caption and
// write one log line; nothing is started for a refused address.
//
// The fallback to the ".htm" browser runs when the shell's result is 32 or
// less and both registry values can be read; its command line is converted
// to the ANSI code page and must fit kMaxBrowserCommandBytes with every
// character kept, otherwise it is not run and the shell's result stands.
bool OpenLink(platform::Shell& shell, platform::Machine& machine, const std::wstring& url,
              const std::wstring& caption);

}  // namespace zv
