// Opening a hyperlink's address: which addresses are opened at all, the
// shell first, the browser registered for ".htm" pages as the fallback, and
// the message box with the reason when nothing starts.
#include "ui/LinkOpening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakePlatform.h"
#include "log/Log.h"
#include "sys/TextEdit.h"
#include "ui/LinkUrlPolicy.h"

namespace zv {
namespace {

// Every OpenLink call gets this caption, and the refusal test checks that the message box shows it
// unchanged as its title.
constexpr wchar_t kCaption[] = L"Zarvo Solvane 9.3.4";

class LinkOpening : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    // The process log is opened under the program name "P", so OpenLink's log lines reach the
    // fake's files where LastLog can read them.
    OpenLog(L"P");
  }
  // A browser registered for ".htm" pages with this command.
  void RegisterBrowser(const std::wstring& command) {
    // These are the two default values the fallback reads: ".htm" names a class, and that class's
    // shell\open\command key holds the command line.
    fake.shell.SetClassesRootDefault(L".htm", L"htmlfile");
    fake.shell.SetClassesRootDefault(L"htmlfile\\shell\\open\\command", command);
  }
  // The fake's lines come as a level name and a message, such as "INF Link opened: ...". With
  // nothing logged this returns an empty string, so a comparison fails instead of reading past the
  // end.
  std::string LastLog() const {
    const auto lines = fake.LevelMessages();
    return lines.empty() ? std::string() : lines.back();
  }
};

// Each case pairs an address with the reason WhyLinkIsRefused must give, and an empty reason means
// the address is accepted.
TEST_F(LinkOpening, OnlyWebAddressesWithAHostAreOpened) {
  struct Case {
    const char* label;
    std::wstring url;
    std::wstring reason;  // empty: opened
  };
  const std::wstring noWeb = L"Only web addresses (http:// or https://) are opened.";
  const std::wstring noHost = L"The address names no host.";
  const std::wstring control = L"The address contains control characters.";
  const std::vector<Case> cases = {
      {"http", L"http://zv.example/changes", L""},
      {"https with port, query and fragment", L"https://zv.example:8443/a?b=c#d", L""},
      {"scheme in capitals", L"HTTPS://ZV.EXAMPLE/", L""},
      {"mixed-case scheme", L"hTtP://zv.example", L""},
      {"IPv6 host", L"http://[::1]:8080/", L""},
      {"user before the host", L"http://user@zv.example/", L""},
      {"non-ASCII path", L"https://zv.example/\u00e4nderungen", L""},
      {"the longest address", L"http://zv.example/" + std::wstring(kMaxLinkUrlChars - 18, L'a'), L""},
      {"empty", L"", L"The link has no address."},
      {"file URL", L"file:///C:/Windows/System32/cmd.exe", noWeb},
      {"program path", L"C:\\Windows\\System32\\cmd.exe", noWeb},
      {"share", L"\\\\server\\share\\setup.exe", noWeb},
      {"script", L"javascript:alert(1)", noWeb},
      {"scheme without slashes", L"http:zv.example", noWeb},
      {"leading blank", L" http://zv.example/", noWeb},
      {"other scheme", L"ftp://zv.example/", noWeb},
      {"scheme alone", L"http://", noHost},
      {"only a port", L"https://:443/", noHost},
      {"only a user", L"http://user@/x", noHost},
      {"only a path", L"http:///etc/passwd", noHost},
      {"empty brackets", L"http://[]/", noHost},
      {"line feed", L"http://zv.example/\nx", control},
      {"tab", L"http://zv.example/\tx", control},
      {"delete", L"http://zv.example/\x7f", control},
      {"C1 control", L"http://zv.example/\u0085", control},
      {"zero", std::wstring(L"http://zv.example/\0x", 20), control},
      {"double quote", L"http://zv.example/\" --flag \"", L"The address contains a double quote."},
      {"one character too long", L"http://zv.example/" + std::wstring(kMaxLinkUrlChars - 17, L'a'),
       L"The address is longer than 2048 characters."},
  };
  for (const Case& c : cases) {
    // The label names the failing case in gtest's output.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(WhyLinkIsRefused(c.url), c.reason);
  }
}

// A refused address reaches neither the shell nor the registry: it shows the
// box and logs the address with its control characters made visible.
TEST_F(LinkOpening, ARefusedAddressStartsNothing) {
  // A browser is registered so that the fallback would be reachable. Untouched still holding then
  // shows that refusal comes before both the shell and the registry.
  RegisterBrowser(L"\"C:\\Browser\\browser.exe\" \"%1\"");
  // These are a refused scheme, a missing host, and an address whose CR LF would otherwise start a
  // forged line in the log.
  for (const std::wstring& url : {std::wstring(L"file:///C:/Windows/System32/cmd.exe"), std::wstring(L"http://"),
                                  std::wstring(L"http://zv.example/\r\nERR: forged line")}) {
    SCOPED_TRACE(std::string(url.begin(), url.end()));
    // The alerts are cleared on each pass, so exactly one box is counted per address.
    fake.shell.alerts.clear();
    EXPECT_FALSE(OpenLink(fake.shell, fake.machine, url, kCaption));
    EXPECT_TRUE(fake.shell.Untouched());
    ASSERT_EQ(fake.shell.alerts.size(), 1u);
    EXPECT_EQ(fake.shell.alerts[0].first, kCaption);
    // The box shows the fixed heading, a blank line, and then the same reason WhyLinkIsRefused
    // returns.
    EXPECT_EQ(fake.shell.alerts[0].second, L"Can't open link:\n\n" + WhyLinkIsRefused(url));
    const std::string reason = NarrowAnsi(WhyLinkIsRefused(url));
    // The logged address goes through PrintableUrl, so the entry stays on one line. Both parts are
    // narrowed with NarrowAnsi, as the log writes them.
    EXPECT_EQ(LastLog(), "ERR Link refused: " + NarrowAnsi(PrintableUrl(url)) + " (" + reason + ")");
  }
  // Each control character becomes its own '?', so CR and LF give two.
  EXPECT_EQ(PrintableUrl(L"http://a/\r\nb"), L"http://a/??b");
}

TEST_F(LinkOpening, TheShellOpensTheAddressShownNormally) {
  EXPECT_TRUE(OpenLink(fake.shell, fake.machine, L"https://zv.example/upgrade", kCaption));
  ASSERT_EQ(fake.shell.opened.size(), 1u);
  // The first try succeeds: the shell gets the address unchanged, recorded with 5. Neither WinExec
  // nor the registry is consulted, and no box appears.
  EXPECT_EQ(fake.shell.opened[0], std::make_pair(std::wstring(L"https://zv.example/upgrade"), 5));
  EXPECT_TRUE(fake.shell.ran.empty());
  EXPECT_TRUE(fake.shell.keysRead.empty());
  EXPECT_TRUE(fake.shell.alerts.empty());
  EXPECT_EQ(LastLog(), "INF Link opened: https://zv.example/upgrade");
}

TEST_F(LinkOpening, TheBrowserCommandIsCutAtItsPlaceholder) {
  struct Case {
    const char* label;
    std::wstring command;
    std::wstring prefix;
  };
  // A quoted "%1" is preferred over an earlier bare one ("b.exe %1x" is kept). Everything from the
  // placeholder on is dropped, trailing arguments such as "--new" included. Without a placeholder
  // the whole command stays.
  const std::vector<Case> cases = {
      {"quoted %1", L"\"C:\\B\\b.exe\" -osint -url \"%1\"", L"\"C:\\B\\b.exe\" -osint -url "},
      {"quoted %1 after a bare one", L"b.exe %1x \"%1\"", L"b.exe %1x "},
      {"bare %1", L"C:\\B\\b.exe -nohome %1 --new", L"C:\\B\\b.exe -nohome "},
      {"none", L"\"C:\\B\\b.exe\" --single-argument", L"\"C:\\B\\b.exe\" --single-argument"},
      {"empty", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BrowserCommandPrefix(c.command), c.prefix);
    // The blank and the quoted address are appended to the prefix in every case here, so a prefix
    // that already ends in a blank gives two blanks.
    EXPECT_EQ(BrowserCommandLine(c.command, L"http://a/"), c.prefix + L" \"http://a/\"");
  }
}

// When the shell fails, the registered browser gets the address as one
// quoted argument; when the registry names none, the shell's result stands.
TEST_F(LinkOpening, TheRegisteredBrowserIsTheFallback) {
  struct Case {
    const char* label;
    std::wstring htmClass;    // empty: no ".htm" value
    std::wstring command;     // empty: no command value
    int32_t runResult;
    std::string ran;          // empty: WinExec not called
    bool opened;
    std::wstring reason;      // of the box, when not opened
  };
  // runResult is the fake WinExec's return value: 33 and 42 count as started, and 2 does not. Each
  // ran entry pairs the exact command line with 5.
  const std::vector<Case> cases = {
      {"quoted placeholder", L"htmlfile", L"\"C:\\Br\\br.exe\" -url \"%1\"", 33,
       "\"C:\\Br\\br.exe\" -url  \"http://zv.example/a b\"", true, L""},
      {"bare placeholder", L"htmlfile", L"C:\\Br\\br.exe %1", 42, "C:\\Br\\br.exe  \"http://zv.example/a b\"", true, L""},
      {"no placeholder", L"htmlfile", L"C:\\Br\\br.exe", 42, "C:\\Br\\br.exe \"http://zv.example/a b\"", true, L""},
      {"browser does not start", L"htmlfile", L"C:\\Br\\br.exe %1", 2, "C:\\Br\\br.exe  \"http://zv.example/a b\"",
       false, L"The specified file was not found."},
      {"no class for .htm: the shell's result stands", L"", L"", 0, "", false,
       L"There is no application associated\nwith the given filename extension."},
      {"class without a command: the shell's result stands", L"htmlfile", L"", 0, "", false,
       L"There is no application associated\nwith the given filename extension."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fakes::FakeShell& shell = fake.shell;
    // A fresh FakeShell drops the previous case's registry values and records. shell refers to
    // fake.shell, the object OpenLink receives.
    shell = fakes::FakeShell();
    // A result of 31 makes the shell fail every time. EveryShellResultHasItsReason maps 31 to "no
    // application associated", the text the box shows when no browser command is found.
    shell.openResult = 31;
    shell.runResult = c.runResult;
    if (!c.htmClass.empty()) shell.SetClassesRootDefault(L".htm", c.htmClass);
    // The key is built from the case's class, so a case with a class but no command leaves that
    // key unset.
    if (!c.command.empty()) shell.SetClassesRootDefault(c.htmClass + L"\\shell\\open\\command", c.command);
    EXPECT_EQ(OpenLink(fake.shell, fake.machine, L"http://zv.example/a b", kCaption), c.opened);
    // In every case the shell is tried exactly once, before any browser.
    EXPECT_EQ(shell.opened.size(), 1u);
    if (c.ran.empty()) {
      EXPECT_TRUE(shell.ran.empty());
    } else {
      ASSERT_EQ(shell.ran.size(), 1u);
      EXPECT_EQ(shell.ran[0], std::make_pair(c.ran, 5));
    }
    if (c.opened) {
      EXPECT_TRUE(shell.alerts.empty());
    } else {
      ASSERT_EQ(shell.alerts.size(), 1u);
      EXPECT_EQ(shell.alerts[0].second, L"Can't open link:\n\n" + c.reason);
    }
  }
}

// The command line goes to WinExec in the ANSI code page and whole: one that
// is too long or holds a character the code page lacks is not run.
TEST_F(LinkOpening, TheFallbackCommandFitsTheCodePageOrIsNotRun) {
  // The 16 bytes are the prefix "C:\Br\br.exe " (13), the appended blank, and the two quotes.
  const std::wstring program = L"C:\\Br\\br.exe";  // "C:\Br\br.exe  \"<url>\"": 16 bytes and the URL
  struct Case {
    const char* label;
    uint32_t codePage;
    std::wstring url;
    bool run;
  };
  const std::wstring base = L"http://zv.example/";
  // 519 bytes leave 519 - 16 - 18 = 485 'a's after the base, and 520 is one more, which is not
  // run. In code page 932, (485 / 2) + 1 = 243 characters take 486 bytes, so the line reaches 520.
  // Code page 0 keeps the fake's default, which the labels treat as Latin-1.
  const std::vector<Case> cases = {
      {"519 bytes", 0, base + std::wstring(519 - 16 - base.size(), L'a'), true},
      {"520 bytes: longer than the buffer", 0, base + std::wstring(520 - 16 - base.size(), L'a'), false},
      {"Latin-1 path on a Latin-1 system", 0, base + L"\u00e4", true},
      {"Japanese path on a Latin-1 system", 0, base + L"\u65e5", false},
      {"Japanese path on a Japanese system", 932, base + L"\u65e5\u672c", true},
      {"two bytes per character count", 932, base + std::wstring((519 - 16 - base.size()) / 2 + 1, L'\u65e5'),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake.shell = fakes::FakeShell();
    // Result 2 makes the shell fail, so every case reaches the fallback. A command that is not run
    // leaves the shell's own reason in the box.
    fake.shell.openResult = 2;
    RegisterBrowser(program + L" %1");
    fake.machine.SetAnsiCodePage(c.codePage);
    const bool opened = OpenLink(fake.shell, fake.machine, c.url, kCaption);
    EXPECT_EQ(opened, c.run);
    EXPECT_EQ(fake.shell.ran.size(), c.run ? 1u : 0u);
    if (!c.run) {
      ASSERT_EQ(fake.shell.alerts.size(), 1u);
      EXPECT_EQ(fake.shell.alerts[0].second, L"Can't open link:\n\nThe specified file was not found.");
    }
  }
  // The two characters must reach WinExec as their code-page bytes, not as '?'.
  fake.shell = fakes::FakeShell();
  fake.shell.openResult = 2;
  RegisterBrowser(program + L" %1");
  fake.machine.SetAnsiCodePage(932);
  ASSERT_TRUE(OpenLink(fake.shell, fake.machine, base + L"\u65e5\u672c", kCaption));
  EXPECT_EQ(fake.shell.ran[0].first, "C:\\Br\\br.exe  \"http://zv.example/\x93\xfa\x96\x7b\"");
}

TEST_F(LinkOpening, EveryShellResultHasItsReason) {
  struct Case {
    int32_t result;
    std::wstring reason;
  };
  // Codes outside the table, including 1, 4 and -1, give "Unknown Error (n) occurred." with the
  // number in decimal. The trailing blank in 26's text is part of the expected string.
  const std::vector<Case> cases = {
      {0, L"The operating system is out\nof memory or resources."},
      {2, L"The specified file was not found."},
      {3, L"The specified path was not found."},
      {5, L"The operating system denied\naccess to the specified file."},
      {8, L"There was not enough memory to complete the operation."},
      {11, L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, L"A sharing violation occurred. "},
      {27, L"The filename association is\nincomplete or invalid."},
      {28, L"The DDE transaction could not\nbe completed because the request timed out."},
      {29, L"The DDE transaction failed."},
      {30, L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
      {31, L"There is no application associated\nwith the given filename extension."},
      {32, L"The specified dynamic-link library was not found."},
      {1, L"Unknown Error (1) occurred."},
      {4, L"Unknown Error (4) occurred."},
      {-1, L"Unknown Error (-1) occurred."},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellResultReason(c.result), c.reason) << c.result;

  // The result of the last attempt is the one shown, and the last line says so.
  fake.shell.openResult = 32;
  // No browser is registered in this fixture, so the shell's result is final: 32 still fails,
  // while 33 below opens.
  EXPECT_FALSE(OpenLink(fake.shell, fake.machine, L"http://zv.example/", kCaption));
  ASSERT_EQ(fake.shell.alerts.size(), 1u);
  EXPECT_EQ(fake.shell.alerts[0].second, L"Can't open link:\n\nThe specified dynamic-link library was not found.");
  // The error line keeps the accent of "Can´t" as the single byte 0xB4 and ends with the numeric
  // result.
  EXPECT_EQ(LastLog(), "ERR Can\xb4t open link http://zv.example/ (32)");
  fake.shell.openResult = 33;
  EXPECT_TRUE(OpenLink(fake.shell, fake.machine, L"http://zv.example/", kCaption));
}

}  // namespace
}  // namespace zv
