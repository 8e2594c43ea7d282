// Starting programs (plain and elevated, waiting or not), threads, and the
// named visibility event.
#include "sys/ProcessUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SysFixture.h"

namespace zv {
namespace {

constexpr wchar_t kWorker[] = L"C:\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\ZVSolvaneWorker.exe";
constexpr char kWorkerText[] = "C:\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\ZVSolvaneWorker.exe";

class SysStartProcess : public SysFixture {};

TEST_F(SysStartProcess, StartsWaitsAndReportsAsAsked) {
  struct Case {
    const char* name;
    std::wstring path;
    std::wstring parameters;
    bool wait;
    bool elevated;
    uint32_t startError;
    uint32_t exitCodeError;
    uint32_t result;
    uint32_t exitCode;
    fakes::FakeProcesses::StartCall call;
    int waits;
    std::vector<std::string> logged;
  };
  const std::string tryPlain = std::string("Try start application ") + kWorkerText + " per CreateProcess with commandline: \"" +
                               kWorkerText + "\" /mode 2";
  const std::string tryElevated =
      std::string("Try start application ") + kWorkerText + " per UseShellExecute with commandline: /mode 2";
  const std::string failed = std::string("StartProcess for ") + kWorkerText + " failed because: ";
  const std::vector<Case> cases = {
      {"plain, waiting", kWorker, L"/mode 2", true, false, 0, 0, 0, 7,
       {false, kWorker, L"\"" + std::wstring(kWorker) + L"\" /mode 2"}, 1, {tryPlain, "CreateProcess successful"}},
      {"plain, not waiting", kWorker, L"/mode 2", false, false, 0, 0, 0, 0,
       {false, kWorker, L"\"" + std::wstring(kWorker) + L"\" /mode 2"}, 0, {tryPlain, "CreateProcess successful"}},
      {"plain, no parameters", kWorker, L"", false, false, 0, 0, 0, 0,
       {false, kWorker, L"\"" + std::wstring(kWorker) + L"\" "}, 0,
       {std::string("Try start application ") + kWorkerText + " per CreateProcess with commandline: \"" + kWorkerText +
            "\" ",
        "CreateProcess successful"}},
      {"plain, empty path runs the parameters alone", L"", L"cmd.exe /c exit 7", true, false, 0, 0, 0, 7,
       {false, L"", L"cmd.exe /c exit 7"}, 1,
       {"Try start application  per CreateProcess with commandline: cmd.exe /c exit 7", "CreateProcess successful"}},
      {"elevated, waiting", kWorker, L"/mode 2", true, true, 0, 0, 0, 7, {true, kWorker, L"/mode 2"}, 1,
       {tryElevated, "ShellExecuteEx successful"}},
      {"elevated, not waiting", kWorker, L"/mode 2", false, true, 0, 0, 0, 0, {true, kWorker, L"/mode 2"}, 0,
       {tryElevated, "ShellExecuteEx successful"}},
      {"plain start fails", kWorker, L"/mode 2", true, false, 2, 0, 2, 0,
       {false, kWorker, L"\"" + std::wstring(kWorker) + L"\" /mode 2"}, 0,
       {tryPlain, failed + "\"The system cannot find the file specified. (2)\""}},
      {"elevated start refused by the user", kWorker, L"/mode 2", true, true, 1223, 0, 1223, 0,
       {true, kWorker, L"/mode 2"}, 0, {tryElevated, failed + "\"(1223)\""}},
      {"plain exit code unreadable", kWorker, L"/mode 2", true, false, 0, 6, 6, 0,
       {false, kWorker, L"\"" + std::wstring(kWorker) + L"\" /mode 2"}, 1, {tryPlain, "CreateProcess successful"}},
      {"elevated exit code unreadable", kWorker, L"/mode 2", true, true, 0, 6, 6, 0, {true, kWorker, L"/mode 2"}, 1,
       {tryElevated, "ShellExecuteEx successful"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.processes.SetStartError(c.startError);
    fake.processes.SetExitCode(7);
    fake.processes.SetExitCodeError(c.exitCodeError);
    const size_t callsBefore = fake.processes.Calls().size();
    const int waitsBefore = fake.processes.Waits();
    const size_t logBefore = LogMark();

    uint32_t exitCode = 99;
    EXPECT_EQ(StartProcess(P(), c.path, c.parameters, c.wait, exitCode, c.elevated), c.result);
    EXPECT_EQ(exitCode, c.exitCode);
    const auto calls = fake.processes.Calls();
    ASSERT_EQ(calls.size(), callsBefore + 1);
    EXPECT_EQ(calls.back().elevated, c.call.elevated);
    EXPECT_EQ(calls.back().application, c.call.application);
    EXPECT_EQ(calls.back().commandLine, c.call.commandLine);
    EXPECT_EQ(fake.processes.Waits() - waitsBefore, c.waits);
    EXPECT_EQ(LoggedSince(logBefore), c.logged);
  }
}

TEST(SysStartThread, RunsTheRoutineOnItsOwnThread) {
  std::atomic<bool> ran{false};
  std::thread::id where;
  std::thread thread;
  ASSERT_TRUE(StartThread(
      [&] {
        where = std::this_thread::get_id();
        ran = true;
      },
      thread));
  ASSERT_TRUE(thread.joinable());
  thread.join();
  EXPECT_TRUE(ran);
  EXPECT_NE(where, std::this_thread::get_id());
}

TEST(SysStartThread, EmptyRoutineStartsNothing) {
  std::thread thread;
  EXPECT_FALSE(StartThread(std::function<void()>(), thread));
  EXPECT_FALSE(thread.joinable());
}

TEST(SysStartThread, ThreadStillHeldKeepsRunningDetached) {
  auto release = std::make_shared<std::promise<void>>();
  auto first = std::make_shared<std::promise<void>>();
  std::future<void> firstDone = first->get_future();
  std::thread thread;
  ASSERT_TRUE(StartThread(
      [release, first, gate = release->get_future().share()] {
        gate.wait();
        first->set_value();
      },
      thread));
  std::atomic<bool> secondRan{false};
  ASSERT_TRUE(StartThread([&] { secondRan = true; }, thread));  // must not terminate the process
  thread.join();
  EXPECT_TRUE(secondRan);
  release->set_value();
  EXPECT_EQ(firstDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

class SysThreadLog : public SysFixture {};

TEST_F(SysThreadLog, ExceptionInTheRoutineEndsOnlyTheThread) {
  std::thread thread;
  ASSERT_TRUE(StartThread([] { throw std::runtime_error("boom"); }, thread));
  thread.join();
  EXPECT_EQ(Logged(), std::vector<std::string>{"Thread ended by an exception: boom"});
}

class SysNamedEvent : public SysFixture {};

TEST_F(SysNamedEvent, SecondCreationOfTheSameNameFails) {
  EXPECT_TRUE(CreateNamedEvent(P(), L"Photo Tool is visible"));
  EXPECT_FALSE(CreateNamedEvent(P(), L"Photo Tool is visible"));
  EXPECT_TRUE(CreateNamedEvent(P(), L"Other is visible"));
  EXPECT_EQ(Logged(), (std::vector<std::string>{"SetEvent \"Photo Tool is visible\" succeeded!",
                                                "SetEvent \"Photo Tool is visible\" failed because event already exist!",
                                                "SetEvent \"Other is visible\" succeeded!"}));
  EXPECT_EQ(fake.machine.Events(), (std::set<std::wstring>{L"Photo Tool is visible", L"Other is visible"}));
}

}  // namespace
}  // namespace zv
