// zvdialog: looks at and clicks the controls of another program's dialog, so
// that scripts can drive an interactive run without a mouse.
//
//   zvdialog.exe wait <title> <control id> <timeout ms>
//       Waits until a visible top-level window titled exactly <title> shows
//       the control enabled, then prints the window's controls, one line
//       each, tab-separated: id, "shown" or "hidden", "enabled" or
//       "disabled", text (a line break in it written as \n; for a progress
//       bar "position N").
//   zvdialog.exe click <title> <control id>
//       Clicks the control (BM_CLICK, posted: the click may open a modal
//       message box, which must not block this program).
//   zvdialog.exe answer <title> <button id> <timeout ms>
//       Waits for a message box owned by that window, prints "caption: ..."
//       and "text: ...", and clicks the button (IDYES = 6, IDNO = 7).
//   zvdialog.exe strip <title> <timeout ms>
//       Waits for the title strip (child 103) of a visible window titled
//       <title> and prints "strip <left> <top> <width> <height>", its place
//       in the window's client area.
//
// Output is UTF-8. Exit code: 0 done, 1 usage error, 3 window or control not
// found in time.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kPollMs = 50;
constexpr int kMessageBoxTextId = 0xFFFF;  // the static that holds a message box's question

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

// WM_GETTEXT is marshalled between processes, unlike a plain pointer message.
std::wstring TextOf(HWND window) {
  wchar_t buffer[1024] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                      SMTO_ABORTIFHUNG, 2000, nullptr);
  return buffer;
}

struct WindowSearch {
  const wchar_t* title;
  HWND owner;  // when set: a dialog-class window owned by it
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  if (search->owner) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (GetWindow(window, GW_OWNER) != search->owner || std::wcscmp(className, L"#32770") != 0) return TRUE;
  } else if (TextOf(window) != search->title) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND FindVisible(const wchar_t* title, HWND owner) {
  WindowSearch search{title, owner, nullptr};
  EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// One line per control: a line break in its text is written as \n.
std::wstring OneLine(const std::wstring& text) {
  std::wstring line;
  for (wchar_t c : text) {
    if (c == L'\n') {
      line += L"\\n";
    } else if (c != L'\r') {
      line += c;
    }
  }
  return line;
}

// A progress bar has no text: its position stands in for it ("position 42").
std::wstring ShownText(HWND control) {
  wchar_t className[64] = {};
  GetClassNameW(control, className, 64);
  if (_wcsicmp(className, L"msctls_progress32") == 0) {
    return L"position " + std::to_wstring(SendMessageW(control, PBM_GETPOS, 0, 0));
  }
  return TextOf(control);
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  std::printf("%d\t%s\t%s\t%s\n", GetDlgCtrlID(control), IsWindowVisible(control) ? "shown" : "hidden",
              IsWindowEnabled(control) ? "enabled" : "disabled", Utf8(OneLine(ShownText(control))).c_str());
  return TRUE;
}

bool ControlReady(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

int Wait(const wchar_t* title, int id, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindVisible(title, nullptr);
    if (window && ControlReady(window, id)) {
      EnumChildWindows(window, &PrintControl, 0);
      return 0;
    }
    if (GetTickCount() - start >= timeoutMs) break;
    Sleep(kPollMs);
  }
  std::fprintf(stderr, "zvdialog: no window \"%s\" with control %d enabled within %lu ms\n",
               Utf8(title).c_str(), id, timeoutMs);
  return 3;
}

int Click(const wchar_t* title, int id) {
  HWND window = FindVisible(title, nullptr);
  HWND control = window ? GetDlgItem(window, id) : nullptr;
  if (!control) {
    std::fprintf(stderr, "zvdialog: no control %d in a window \"%s\"\n", id, Utf8(title).c_str());
    return 3;
  }
  PostMessageW(control, BM_CLICK, 0, 0);
  return 0;
}

int Answer(const wchar_t* title, int buttonId, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND owner = FindVisible(title, nullptr);
    HWND box = owner ? FindVisible(nullptr, owner) : nullptr;
    if (box && ControlReady(box, buttonId)) {
      std::printf("caption: %s\n", Utf8(TextOf(box)).c_str());
      std::printf("text: %s\n", Utf8(OneLine(TextOf(GetDlgItem(box, kMessageBoxTextId)))).c_str());
      std::fflush(stdout);
      PostMessageW(GetDlgItem(box, buttonId), BM_CLICK, 0, 0);
      return 0;
    }
    if (GetTickCount() - start >= timeoutMs) break;
    Sleep(kPollMs);
  }
  std::fprintf(stderr, "zvdialog: no message box with button %d over \"%s\" within %lu ms\n", buttonId,
               Utf8(title).c_str(), timeoutMs);
  return 3;
}

int Strip(const wchar_t* title, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindVisible(title, nullptr);
    HWND strip = window ? GetDlgItem(window, 103) : nullptr;
    if (strip) {
      RECT place{};
      GetWindowRect(strip, &place);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
      std::printf("strip %ld %ld %ld %ld\n", place.left, place.top, place.right - place.left, place.bottom - place.top);
      return 0;
    }
    if (GetTickCount() - start >= timeoutMs) break;
    Sleep(kPollMs);
  }
  std::fprintf(stderr, "zvdialog: no strip in a window \"%s\" within %lu ms\n", Utf8(title).c_str(), timeoutMs);
  return 3;
}

// A decimal number that fills the whole argument, or -1.
long Number(const wchar_t* text) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text, &end, 10);
  return (end == text || *end || value < 0) ? -1 : value;
}

int Usage() {
  std::fputs("usage: zvdialog.exe wait <title> <control id> <timeout ms>\n"
             "       zvdialog.exe click <title> <control id>\n"
             "       zvdialog.exe answer <title> <button id> <timeout ms>\n"
             "       zvdialog.exe strip <title> <timeout ms>\n",
             stderr);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return Usage();
  const std::wstring command = argv[1];
  const long id = Number(argv[3]);
  const long timeout = argc == 5 ? Number(argv[4]) : 0;
  if (id < 0 || timeout < 0) return Usage();
  int rc = 1;
  if (command == L"wait" && argc == 5) {
    rc = Wait(argv[2], static_cast<int>(id), static_cast<DWORD>(timeout));
  } else if (command == L"click" && argc == 4) {
    rc = Click(argv[2], static_cast<int>(id));
  } else if (command == L"strip" && argc == 4) {
    rc = Strip(argv[2], static_cast<DWORD>(id));  // the third argument is the time-out here
  } else if (command == L"answer" && argc == 5) {
    rc = Answer(argv[2], static_cast<int>(id), static_cast<DWORD>(timeout));
  } else {
    return Usage();
  }
  std::fflush(stdout);
  return rc;
}
