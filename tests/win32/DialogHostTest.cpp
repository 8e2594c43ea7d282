// The dialog window under Wine with a scripted logic: the silent run without
// a window, the mirroring of the model, timers, wake-ups, ending, the close
// and cancel rules, clicks, the yes/no question and worker threads.
#include "DialogHostFixture.h"  // first: keeps windows.h from renaming interface methods

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include <gmock/gmock.h>

#include "platform/win32/Win32DialogThread.h"

namespace zv::win32::testing {
namespace {

TEST_F(DialogHostTest, SilentRunHasNoWindowUntilTheLogicShowsIt) {
  events.mayShow = false;
  events.onInit = [&] {
    events.model.title = L"Zarvo Solvane 9.3.4";
    events.model.Control(kIdMessageText).text = L"Connecting to server... ";
  };
  Then([&] {
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(ThreadWindows().empty());
    // Neither a show request the logic does not allow nor a mirroring makes one.
    events.host->ShowWindow();
    events.model.Control(kIdMessageText).text = L"A new version is available.";
    events.model.Control(kIdServerVersion).visible = true;
    events.model.Control(kIdServerVersion).text = L"5.1.2";
    events.model.moveTo = std::make_pair(120, 140);
    events.host->Render();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(ThreadWindows().empty());
  });
  Then([&] {
    EXPECT_TRUE(ThreadWindows().empty()) << "a window appeared between two ticks";
    events.mayShow = true;
    events.host->ShowWindow();
    ASSERT_NE(Dialog(), nullptr);
    // Next to the dialog, Wine may add the thread's default IME window.
    EXPECT_THAT(ThreadWindows(), ::testing::Contains(Dialog()));
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
    // The whole model, including what changed while there was no window.
    EXPECT_EQ(Text(Dialog()), L"Zarvo Solvane 9.3.4");
    EXPECT_EQ(Text(Item(kIdMessageText)), L"A new version is available.");
    EXPECT_TRUE(Visible(Item(kIdServerVersion)));
    EXPECT_EQ(Text(Item(kIdServerVersion)), L"5.1.2");
    RECT window{};
    ::GetWindowRect(Dialog(), &window);
    EXPECT_EQ(window.left, 120);
    EXPECT_EQ(window.top, 140);
  });
  Then([&] {
    // From now on the window works as in an interactive run: its show rule
    // still follows the logic.
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
    ::ShowWindow(Dialog(), SW_HIDE);
    events.mayShow = false;
    ::SetWindowPos(Dialog(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_FALSE(::IsWindowVisible(Dialog()));
    events.mayShow = true;
    events.host->ShowWindow();
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
  });
  ThenEnd(6);
  EXPECT_EQ(Run(), 6);
  EXPECT_TRUE(ThreadWindows().empty());
}

TEST_F(DialogHostTest, InteractiveRunShowsTheWindowAfterCreation) {
  Then([&] { EXPECT_TRUE(::IsWindowVisible(Dialog())); });
  ThenEnd(0);
  EXPECT_EQ(Run(), 0);
}

TEST_F(DialogHostTest, RenderMirrorsTheModelOntoTheWindow) {
  events.onInit = [&] {
    DialogModel& m = events.model;
    m.title = L"Zarvo Solvane 9.3.4";
    m.Control(kIdMessageText).text = L"Connecting to server... ";
    m.Control(kIdCloseButton).text = L"Not now";
    m.Control(kIdServerVersion).visible = true;
    m.Control(kIdServerVersion).text = L"5.1.2";
    m.Control(kIdUpdateNowButton).enabled = true;
    m.Control(kIdDontShowAgain).visible = true;
    m.Control(kIdDontShowAgain).checked = true;
    m.Control(kIdProgressBar).visible = true;
    m.Control(kIdProgressBar).progress = 42;
    m.closeCommandEnabled = false;
    m.moveTo = std::make_pair(100, 200);
  };
  MessageCounter setText{WM_SETTEXT, 0};
  Then([&] {
    EXPECT_EQ(Text(Dialog()), L"Zarvo Solvane 9.3.4");
    EXPECT_EQ(Text(Item(kIdMessageText)), L"Connecting to server... ");
    EXPECT_EQ(Text(Item(kIdCloseButton)), L"Not now");
    EXPECT_TRUE(Visible(Item(kIdServerVersion)));
    EXPECT_EQ(Text(Item(kIdServerVersion)), L"5.1.2");
    EXPECT_TRUE(::IsWindowEnabled(Item(kIdUpdateNowButton)));
    EXPECT_TRUE(Visible(Item(kIdDontShowAgain)));
    EXPECT_TRUE(Checked(Item(kIdDontShowAgain)));
    EXPECT_TRUE(Visible(Item(kIdProgressBar)));
    EXPECT_EQ(::SendMessageW(Item(kIdProgressBar), PBM_GETPOS, 0, 0), 42);
    EXPECT_NE(::GetMenuState(::GetSystemMenu(Dialog(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    RECT window{};
    ::GetWindowRect(Dialog(), &window);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.top, 200);

    // Unchanged texts are not set again; a changed one is, once.
    setText.Attach(Item(kIdMessageText));
    events.host->Render();
    EXPECT_EQ(setText.count, 0);
    events.model.Control(kIdMessageText).text = L"Update in progress...";
    events.host->Render();
    events.host->Render();
    EXPECT_EQ(setText.count, 1);
    EXPECT_EQ(Text(Item(kIdMessageText)), L"Update in progress...");

    // The way back, and a move request that was carried out once.
    DialogModel& m = events.model;
    m.title = L"Mein Produkt 9.3.4";
    m.Control(kIdServerVersion).visible = false;
    m.Control(kIdUpdateNowButton).enabled = false;
    m.Control(kIdDontShowAgain).checked = false;
    m.closeCommandEnabled = true;
    ::SetWindowPos(Dialog(), nullptr, 300, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    events.host->Render();
    EXPECT_EQ(Text(Dialog()), L"Mein Produkt 9.3.4");
    EXPECT_FALSE(Visible(Item(kIdServerVersion)));
    EXPECT_FALSE(::IsWindowEnabled(Item(kIdUpdateNowButton)));
    EXPECT_FALSE(Checked(Item(kIdDontShowAgain)));
    EXPECT_EQ(::GetMenuState(::GetSystemMenu(Dialog(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    ::GetWindowRect(Dialog(), &window);
    EXPECT_EQ(window.left, 300);
    EXPECT_EQ(window.top, 310);
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_P(DialogHostRunTest, PollTimerTicksReachOnTimerUntilStopped) {
  int ticks = 0;
  events.onTimer = [&](int32_t id) {
    EXPECT_EQ(id, kPollTimerId);
    EXPECT_EQ(Dialog() != nullptr, Shown());
    if (++ticks == 2) events.host->StopTimer(kPollTimerId);
  };
  events.onInit = [&] { events.host->StartTimer(kPollTimerId, 10); };
  for (int i = 0; i < 5; ++i) Then([] {});
  ThenEnd(3);
  EXPECT_EQ(Run(), 3);
  EXPECT_EQ(ticks, 2);
}

TEST_F(DialogHostTest, TimersStartedBeforeTheWindowKeepTickingOnIt) {
  int ticks = 0;
  events.onTimer = [&](int32_t) { ++ticks; };
  events.onInit = [&] { events.host->StartTimer(kPollTimerId, 10); };
  ShowInFirstStep();
  Then([&] { ticks = 0; });
  Then([] {});
  Then([&] {
    EXPECT_GT(ticks, 0);
    // Restarting and stopping reach the timer wherever it runs.
    events.host->StartTimer(kPollTimerId, 5);
    events.host->StopTimer(kPollTimerId);
    ticks = 0;
  });
  Then([] {});
  Then([&] { EXPECT_EQ(ticks, 0); });
  ThenEnd(0);
  EXPECT_EQ(Run(), 0);
}

TEST_P(DialogHostRunTest, ThreadEndsAndCloseRequestsReachTheLogic) {
  std::unique_ptr<DialogThread> worker;
  int wakeUps = 0;
  events.onTimer = [&](int32_t id) {
    if (id == kPollTimerId) ++wakeUps;
  };
  events.onClose = [&] { events.host->EndDialog(5); };
  Then([&] {
    worker = events.host->StartThread([] {});
    ASSERT_NE(worker, nullptr);
  });
  for (int i = 0; i < 5; ++i) Then([] {});  // ample for an empty routine
  Then([&] {
    EXPECT_TRUE(worker->Finished());
    EXPECT_EQ(wakeUps, 1);
    if (!Shown()) {
      EXPECT_TRUE(ThreadWindows().empty());
    }
    events.host->PostClose();
  });
  Then([&] { ADD_FAILURE() << "the close request did not end the dialog"; });
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(events.closes, 1);
}

TEST_F(DialogHostTest, LastEndRequestWinsAndTheHandlerRunsToItsEnd) {
  bool handlerFinished = false;
  bool laterStepRan = false;
  Then([&] {
    events.host->EndDialog(1);
    events.host->EndDialog(9);
    handlerFinished = true;
  });
  Then([&] { laterStepRan = true; });
  EXPECT_EQ(Run(), 9);
  EXPECT_TRUE(handlerFinished);
  EXPECT_FALSE(laterStepRan);
  ASSERT_EQ(events.attachments.size(), 2u);
  EXPECT_NE(events.attachments[0], nullptr);
  EXPECT_EQ(events.attachments[1], nullptr);  // detached once the window is gone
}

TEST_P(DialogHostRunTest, EndRequestedDuringInitEndsWithoutALoopOrAWindow) {
  events.onInit = [&] {
    events.host->EndDialog(0);
    events.host->ShowWindow();
    EXPECT_EQ(Dialog(), nullptr);
  };
  Then([&] { ADD_FAILURE() << "the loop ran after an end during creation"; });
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, DialogHostRunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Shown" : "Silent"; });

TEST_F(DialogHostTest, CloseRequestsReachOnCloseWhileCancelAndEscapeNeverEnd) {
  MessageCounter cancels{WM_COMMAND, IDCANCEL};
  Then([&] {
    cancels.Attach(Dialog());
    events.host->PostClose();
    ::PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  Then([&] {
    EXPECT_EQ(events.closes, 2);
    const HWND focus = Item(kIdCloseButton);
    ::SetFocus(focus);
    ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    ::PostMessageW(Dialog(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  });
  Then([&] {
    EXPECT_EQ(cancels.count, 0) << "Escape reached the dialog";
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(cancels.count, 1);
    EXPECT_EQ(events.closes, 2);
    EXPECT_TRUE(events.commands.empty());
    // The code OnClose chooses is the one the run ends with.
    events.onClose = [&] { events.host->EndDialog(9); };
    ::PostMessageW(Dialog(), WM_CLOSE, 0, 0);
  });
  Then([&] { ADD_FAILURE() << "the close did not end the dialog"; });
  EXPECT_EQ(Run(), 9);
  EXPECT_EQ(events.closes, 3);
}

struct ClickCase {
  const char* name;
  int32_t id;
  bool visible;
  bool enabled;
  bool forwarded;
};

TEST_F(DialogHostTest, ClicksReachOnCommandOnlyFromLiveControls) {
  const std::vector<ClickCase> cases = {
      {"close button", kIdCloseButton, true, true, true},
      {"install, enabled", kIdUpdateNowButton, true, true, true},
      {"install, disabled", kIdUpdateNowButton, true, false, false},
      {"continue, hidden", kIdContinueButton, false, true, false},
      {"continue", kIdContinueButton, true, true, true},
      {"do not notify box", kIdDontShowAgain, true, true, true},
      {"radio never again", kIdDontShowAgainRadio, true, true, true},
      {"radio remind me later", kIdRemindMeLaterRadio, true, true, true},
      {"radio install now", kIdInstallNowRadio, true, true, true},
      {"do not notify box, hidden", kIdDontShowAgain, false, true, false},
  };
  Then([&] {
    for (const ClickCase& c : cases) {
      SCOPED_TRACE(c.name);
      events.model.Control(c.id).visible = c.visible;
      events.model.Control(c.id).enabled = c.enabled;
      events.host->Render();
      events.commands.clear();
      ::SendMessageW(Item(c.id), BM_CLICK, 0, 0);
      EXPECT_EQ(events.commands, c.forwarded ? std::vector<int32_t>{c.id} : std::vector<int32_t>{});
    }
    events.commands.clear();
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(kIdMessageText, BN_CLICKED), 0);
    EXPECT_TRUE(events.commands.empty());
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DialogHostTest, CheckMarksFollowTheModelAfterAClick) {
  // The logic records the box and the remind-me-later choice, not the others.
  events.onCommand = [&](int32_t id) {
    if (id == kIdDontShowAgain) {
      events.model.Control(id).checked = !events.model.Control(id).checked;
    } else if (id == kIdRemindMeLaterRadio) {
      events.model.Control(id).checked = true;
    }
  };
  events.onInit = [&] {
    for (int32_t id : {kIdDontShowAgain, kIdDontShowAgainRadio, kIdRemindMeLaterRadio, kIdInstallNowRadio}) {
      events.model.Control(id).visible = true;
    }
  };
  Then([&] {
    ::SendMessageW(Item(kIdDontShowAgain), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(Item(kIdDontShowAgain)));
    ::SendMessageW(Item(kIdDontShowAgain), BM_CLICK, 0, 0);
    EXPECT_FALSE(Checked(Item(kIdDontShowAgain)));
    ::SendMessageW(Item(kIdRemindMeLaterRadio), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(Item(kIdRemindMeLaterRadio)));
    // A click the logic does not record is taken back.
    ::SendMessageW(Item(kIdDontShowAgainRadio), BM_CLICK, 0, 0);
    EXPECT_FALSE(Checked(Item(kIdDontShowAgainRadio)));
    EXPECT_TRUE(Checked(Item(kIdRemindMeLaterRadio)));
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(events.commands, (std::vector<int32_t>{kIdDontShowAgain, kIdDontShowAgain, kIdRemindMeLaterRadio,
                                                   kIdDontShowAgainRadio}));
}

TEST_F(DialogHostTest, FocusOnARadioButtonIsNoChoice) {
  Then([&] {
    for (int32_t id : {kIdDontShowAgainRadio, kIdRemindMeLaterRadio, kIdInstallNowRadio, kIdContinueButton}) {
      events.model.Control(id).visible = true;
    }
    events.model.Control(kIdCloseButton).visible = false;
    events.model.focus = kIdInstallNowRadio;
    events.host->Render();
    EXPECT_EQ(::GetFocus(), Item(kIdInstallNowRadio));
    EXPECT_FALSE(Checked(Item(kIdInstallNowRadio)));
    // Windows notifies a click when an unticked radio button gets the focus.
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(kIdInstallNowRadio, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(kIdInstallNowRadio)));
    EXPECT_TRUE(events.commands.empty());
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DialogHostTest, ThrowingHandlersAreLoggedAndTheLoopGoesOn) {
  events.onInit = [] { throw std::runtime_error("init failed"); };
  events.onCommand = [](int32_t) { throw std::runtime_error("click failed"); };
  Then([&] {
    events.model.Control(kIdMessageText).text = L"still here";
    throw std::runtime_error("tick failed");
  });
  Then([&] {
    EXPECT_EQ(Text(Item(kIdMessageText)), L"still here");  // rendered despite the throw
    ::SendMessageW(Item(kIdCloseButton), BM_CLICK, 0, 0);
  });
  ThenEnd(4);
  EXPECT_EQ(Run(), 4);
  EXPECT_EQ(events.commands, std::vector<int32_t>{kIdCloseButton});
}

// The message box on the dialog's thread owned by owner (null: no owner).
struct OwnedWindowSearch {
  HWND owner;
  HWND found = nullptr;
  static BOOL CALLBACK Visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<OwnedWindowSearch*>(data);
    wchar_t windowClass[16] = {};
    ::GetClassNameW(window, windowClass, 16);
    if (window != search->owner && std::wstring(windowClass) == L"#32770" &&
        ::GetWindow(window, GW_OWNER) == search->owner) {
      search->found = window;
    }
    return search->found == nullptr;
  }
};

// Answers the message box the dialog's thread is about to open.
// Answers the message box owned by owner on the UI thread. When no such box
// appears within 5 s, found stays false and every dialog box of the thread
// is answered No, so a box with another owner cannot hang the test.
BOOL CALLBACK AnswerNo(HWND window, LPARAM) {
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (std::wstring(className) == L"#32770") ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  return TRUE;
}

void AnswerMessageBox(DWORD uiThread, HWND owner, int answer, std::wstring* caption, bool* found) {
  *found = false;
  for (int attempt = 0; attempt < 500; ++attempt) {
    OwnedWindowSearch search{owner};
    ::EnumThreadWindows(uiThread, &OwnedWindowSearch::Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      wchar_t text[128] = {};
      ::GetWindowTextW(search.found, text, 128);
      *caption = text;
      ::PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
      *found = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::EnumThreadWindows(uiThread, &AnswerNo, 0);
}

struct AskCase {
  int answer;
  bool mayShow;  // false: asked without a window, the box has no owner
  bool expected;
};

TEST_F(DialogHostTest, AskYesNoIsTrueForYesOnly) {
  const std::vector<AskCase> cases = {
      {IDYES, true, true}, {IDNO, true, false}, {IDYES, false, true}, {IDNO, false, false}};
  for (const AskCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.answer << (c.mayShow ? " shown" : " silent"));
    events = ScriptedEvents();
    events.mayShow = c.mayShow;
    std::wstring caption;
    bool found = false;
    bool asked = !c.expected;
    Then([&, answer = c.answer] {
      EXPECT_EQ(Dialog() != nullptr, events.mayShow);
      std::thread answering(AnswerMessageBox, ::GetCurrentThreadId(), Dialog(), answer, &caption, &found);
      asked = events.host->AskYesNo(L"End Zarvo Solvane", L"Do you really want to end Zarvo Solvane?");
      answering.join();
      events.host->EndDialog(0);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_TRUE(found) << "no message box owned by the dialog appeared within 5 s";
    EXPECT_EQ(asked, c.expected);
    EXPECT_EQ(caption, L"End Zarvo Solvane");
  }
}

TEST(DialogThreadTest, ReportsItsEndAndSurvivesItsOwner) {
  auto wait = [](const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };

  std::atomic<int> value{0};
  auto finishing = StartDialogThread([&] { value = 7; });
  ASSERT_NE(finishing, nullptr);
  EXPECT_TRUE(wait([&] { return finishing->Finished(); }));
  EXPECT_EQ(value.load(), 7);
  finishing.reset();

  auto throwing = StartDialogThread([] { throw std::runtime_error("worker failed"); });
  ASSERT_NE(throwing, nullptr);
  EXPECT_TRUE(wait([&] { return throwing->Finished(); }));
  throwing.reset();

  // Destroyed while the routine still runs: detached, not terminated.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  auto running = StartDialogThread([release, ended] {
    while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ended->store(true);
  });
  ASSERT_NE(running, nullptr);
  EXPECT_FALSE(running->Finished());
  running.reset();
  release->store(true);
  EXPECT_TRUE(wait([&] { return ended->load(); }));
}

}  // namespace
}  // namespace zv::win32::testing
