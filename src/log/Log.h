#pragma once
// The one log of the process: a file under the maker's temporary folder,
// written line by line, write-through, with a flush after every line. Runs
// of one product started in the same second share the file: each line is
// one append, so their lines follow one another whole.
//
// Thread safety: configuration, opening, closing and every write run under
// the log's lock; formatting happens outside it. Attach() and OpenLog() run
// on the main thread before other threads start.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace zv {

// The source name of every line the program writes.
inline constexpr wchar_t kLogSourceName[] = L"ZVSV";

class CLog {
 public:
  CLog();
  virtual ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Gives the log the operating system; without it no file is ever opened.
  void Attach(const platform::Platform* platform);
  const platform::Platform* GetPlatform() const { return platform_; }

  // Stores the source name (cut to 40 characters), the threshold (a negative
  // one becomes 0) and the thread-prefix switch. False when not ready.
  bool Configure(const std::wstring& source, int32_t threshold, bool threadPrefix);
  // Expands "%D" and "%P" in the template and opens that file for appending.
  // False when not ready or the file cannot be opened; nothing is reported.
  bool Open(const std::wstring& pathTemplate);
  void Close();
  // Filters and writes one line.
  void Write(int32_t level, const std::wstring& source, const std::wstring& message);

  bool Passes(int32_t level) const;
  bool IsOpen() const;
  std::wstring Path() const;

 private:
  std::atomic<bool> ready_{false};
  const platform::Platform* platform_ = nullptr;
  mutable std::recursive_mutex lock_;
  int32_t threshold_ = 15;
  bool threadPrefix_ = false;
  bool writeThrough_ = true;
  std::wstring source_;
  std::wstring path_;
  std::unique_ptr<platform::AppendFile> file_;
};

// The global log. Before OpenLog has completed once, the first call opens the
// provisional log named after "ZVSolvane".
CLog& GetLog();

// (Re)opens the log for a program: closes the current file, names the new one
// "<temp>ZV Software\ZV Solvane\<stamp>_<name>.log" and writes "STARTING LOG".
// Without a temporary folder no file is opened and lines are lost silently.
// Main thread only, before other threads start.
void OpenLog(const std::wstring& programName);

// Gives the global log the operating system (composition root and tests).
void AttachLog(const platform::Platform* platform);

// Test support: closes the file, forgets the platform and clears the set-up
// flag, so the next test starts from a freshly loaded program's log.
void ResetLogForTests();

}  // namespace zv
