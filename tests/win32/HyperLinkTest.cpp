// The dialog's hyperlinks under Wine: what they look like (underlined, sized
// to their text, blue, purple once opened, teal with the focus, the hand
// cursor), how they are activated, and that the dialog logic's decision on
// opening is what turns them purple.
#include "DialogHostFixture.h"  // first: keeps windows.h from renaming interface methods

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/HyperLink.h"
#include "platform/win32/Win32Machine.h"
#include "platform/win32/Win32Shell.h"
#include "ui/LinkOpening.h"

namespace zv::win32::testing {
namespace {

constexpr wchar_t kChangesUrl[] = L"https://zv.example/changes";
constexpr wchar_t kFileUrl[] = L"file:///C:/windows/system32/cmd.exe";

// A shell that opens every web address it is given and starts nothing.
class AcceptingShell : public platform::Shell {
 public:
  int32_t Open(const std::wstring& target, int32_t) override {
    opened.push_back(target);
    return 42;
  }
  std::optional<std::wstring> ClassesRootDefault(const std::wstring&, uint32_t) override { return std::nullopt; }
  int32_t Run(const std::string&, int32_t) override { return 0; }
  void Alert(const std::wstring&, const std::wstring& text) override { alerts.push_back(text); }
  std::vector<std::wstring> opened;
  std::vector<std::wstring> alerts;
};

class HyperLinkTest : public DialogHostTest {
 protected:
  HyperLinkTest() {
    ShowLink(kIdLinkChanges, L"Show changes in the new version", kChangesUrl);
    ShowLink(kIdLinkMajorUpgrade, L"More information about the upgrade", kFileUrl);
    // The logic's part, as the dialog does it: open through the core's
    // policy, mark visited on success.
    events.onLink = [this](int32_t id) {
      ControlState& link = events.model.Control(id);
      if (OpenLink(shell, machine, link.linkUrl, L"Test")) link.visited = true;
    };
  }
  void ShowLink(int32_t id, const std::wstring& text, const std::wstring& url) {
    ControlState& link = events.model.Control(id);
    link.visible = true;
    link.text = text;
    link.linkUrl = url;
  }
  // The text colour the dialog gives the control for painting.
  COLORREF Colour(int32_t id) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SendMessageW(Dialog(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Item(id)));
    const COLORREF colour = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return colour;
  }
  void Click(int32_t id) {
    ::SendMessageW(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  // Moves the focus to a button, so the link shows its visited state.
  void FocusElsewhere() { ::SetFocus(Item(kIdCloseButton)); }

  AcceptingShell shell;
  Win32Machine machine;
};

TEST_F(HyperLinkTest, ALinkTurnsPurpleOnlyWhenItOpened) {
  Then([&] {
    EXPECT_EQ(Colour(kIdLinkChanges), kLinkColour);
    EXPECT_EQ(Colour(kIdLinkMajorUpgrade), kLinkColour);
    // A label that is not a link keeps the dialog's colours.
    EXPECT_NE(Colour(kIdMessageText), kLinkColour);

    Click(kIdLinkChanges);
    EXPECT_EQ(events.links, std::vector<int32_t>{kIdLinkChanges});
    EXPECT_EQ(shell.opened, std::vector<std::wstring>{kChangesUrl});
    EXPECT_EQ(::GetFocus(), Item(kIdLinkChanges)) << "a click takes the focus";
    EXPECT_EQ(Colour(kIdLinkChanges), kFocusedLinkColour);
    FocusElsewhere();
    EXPECT_EQ(Colour(kIdLinkChanges), kVisitedLinkColour);

    // A file address opens nothing and the link stays blue.
    Click(kIdLinkMajorUpgrade);
    EXPECT_EQ(shell.opened.size(), 1u);
    ASSERT_EQ(shell.alerts.size(), 1u);
    EXPECT_EQ(shell.alerts[0], L"Can't open link:\n\nOnly web addresses (http:// or https://) are opened.");
    FocusElsewhere();
    EXPECT_EQ(Colour(kIdLinkMajorUpgrade), kLinkColour);
    EXPECT_EQ(Colour(kIdLinkChanges), kVisitedLinkColour);
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(HyperLinkTest, TheSpaceBarActivatesAndOtherKeysDoNot) {
  Then([&] {
    ::SetFocus(Item(kIdLinkChanges));
    ::SendMessageW(Item(kIdLinkChanges), WM_KEYDOWN, 'A', 0);
    ::SendMessageW(Item(kIdLinkChanges), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(events.links.empty());
    ::SendMessageW(Item(kIdLinkChanges), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(events.links, std::vector<int32_t>{kIdLinkChanges});
    // A release without the press that takes the focus opens nothing.
    FocusElsewhere();
    ::SendMessageW(Item(kIdLinkMajorUpgrade), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(events.links.size(), 1u);
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

// Underlined, exactly as large as its text, reachable by the mouse, with the
// hand cursor; a new text resizes it.
TEST_F(HyperLinkTest, ALinkIsUnderlinedSizedToItsTextAndShowsTheHand) {
  auto textSize = [&](int32_t id) {
    HWND control = Item(id);
    HDC dc = ::GetDC(control);
    auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = ::SelectObject(dc, font);
    RECT rect{};
    const std::wstring text = Text(control);
    ::DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return std::make_pair(rect.right, rect.bottom);
  };
  auto clientSize = [&](int32_t id) {
    RECT rect{};
    ::GetClientRect(Item(id), &rect);
    return std::make_pair(rect.right, rect.bottom);
  };
  Then([&] {
    for (int32_t id : {kIdLinkChanges, kIdLinkMajorUpgrade}) {
      SCOPED_TRACE(id);
      LOGFONTW font{};
      ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Item(id), WM_GETFONT, 0, 0)), sizeof(font), &font);
      EXPECT_TRUE(font.lfUnderline);
      EXPECT_GT(textSize(id).first, 0);
      EXPECT_EQ(clientSize(id), textSize(id));
      EXPECT_EQ(::SendMessageW(Item(id), WM_NCHITTEST, 0, 0), HTCLIENT);
      EXPECT_EQ(::SendMessageW(Item(id), WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(id)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                TRUE);
      EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
    }
    // The template's control is 233 units wide; the link is only its text.
    RECT templateWidth{0, 0, 233, 8};
    ::MapDialogRect(Dialog(), &templateWidth);
    EXPECT_LT(clientSize(kIdLinkMajorUpgrade).first, templateWidth.right);

    const LONG before = clientSize(kIdLinkChanges).first;
    events.model.Control(kIdLinkChanges).text = L"Show all the changes in the new version, one by one";
    events.host->Render();
    EXPECT_GT(clientSize(kIdLinkChanges).first, before);
    EXPECT_EQ(clientSize(kIdLinkChanges), textSize(kIdLinkChanges));
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

// Each link's tooltip shows the address the model gives it, also after the
// address changes.
TEST_F(HyperLinkTest, TheTooltipShowsTheAddress) {
  auto tipText = [&](int32_t id) {
    for (HWND window : ThreadWindows()) {
      wchar_t className[64] = {};
      ::GetClassNameW(window, className, 64);
      if (std::wstring(className) != TOOLTIPS_CLASSW) continue;
      wchar_t text[256] = {};
      TTTOOLINFOW tool{};
      tool.cbSize = TTTOOLINFOW_V2_SIZE;
      tool.hwnd = Dialog();
      tool.uId = reinterpret_cast<UINT_PTR>(Item(id));
      tool.lpszText = text;
      if (!::SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) continue;
      ::SendMessageW(window, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
      return std::wstring(text);
    }
    return std::wstring(L"<no tooltip>");
  };
  Then([&] {
    EXPECT_EQ(tipText(kIdLinkChanges), kChangesUrl);
    EXPECT_EQ(tipText(kIdLinkMajorUpgrade), kFileUrl);
    events.model.Control(kIdLinkChanges).linkUrl = L"https://zv.example/changes/7.0";
    events.host->Render();
    EXPECT_EQ(tipText(kIdLinkChanges), L"https://zv.example/changes/7.0");
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

// The shell's own failures come back as numbers the reasons table knows:
// nothing is started for a file that does not exist.
TEST(Win32ShellTest, ResultsOfNothingStarted) {
  Win32Shell shell;
  EXPECT_LE(shell.Open(L"C:\\does\\not\\exist.htm", platform::kShowNormal), 32);
  EXPECT_LE(shell.Run("C:\\does\\not\\exist.exe", platform::kShowNormal), 31);
  EXPECT_EQ(shell.ClassesRootDefault(L"ZV.Does.Not.Exist", 260), std::nullopt);
}

// The ANSI code page conversion: what the code page has is kept, the rest
// becomes '?' and is reported.
TEST(Win32MachineTest, ToAnsiCodePageKeepsWhatTheCodePageHas) {
  Win32Machine machine;
  bool lossless = false;
  EXPECT_EQ(machine.ToAnsiCodePage(L"plain", lossless), "plain");
  EXPECT_TRUE(lossless);
  const std::wstring japanese = L"\u65e5\u672c";
  char expected[16] = {};
  BOOL usedDefault = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, japanese.c_str(), 2, expected, sizeof expected,
                                         "?", &usedDefault);
  EXPECT_EQ(machine.ToAnsiCodePage(japanese, lossless), std::string(expected, static_cast<size_t>(size)));
  EXPECT_EQ(lossless, usedDefault == FALSE);
  if (::GetACP() == 932) {
    EXPECT_EQ(machine.ToAnsiCodePage(japanese, lossless), "\x93\xfa\x96\x7b");
  } else if (::GetACP() == 1252) {
    EXPECT_EQ(machine.ToAnsiCodePage(japanese, lossless), "??");
    EXPECT_FALSE(lossless);
    // No best fit: a letter the code page lacks is not replaced by a similar one.
    EXPECT_EQ(machine.ToAnsiCodePage(L"\u0100\u00e4", lossless), "?\xe4");
  }
}

}  // namespace
}  // namespace zv::win32::testing
