#pragma once
// Helpers shared by the service's tests: a temporary folder, the documents
// the client sends, the form body it posts, a deeply nested document, a held
// record writer and a bounded wait.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "FormCodec.h"

namespace zv::server::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "solvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
  // Writes a file (and its folders) below the folder; returns its path.
  std::string Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A QuickCheck document as the client prints it (UTF-8 here), for a
// check-only run of the given product.
inline std::string QuickCheckDocument(const std::string& name, const std::string& version,
                                      const std::string& guid = "6f1c2a9e-3b7d-4e21-9a55-0c8d7e6b4f13") {
  return "<QuickCheck>\n"
         "    <Version>9.3.4</Version>\n"
         "    <MAC>0:1A:2B:3C:4D:5E</MAC>\n"
         "    <SolvaneWorkerVersion />\n"
         "    <OsVersion>10.0</OsVersion>\n"
         "    <OsProductType>WorkStation</OsProductType>\n"
         "    <OsLanguage>1031</OsLanguage>\n"
         "    <OsArchitecture>64</OsArchitecture>\n"
         "    <MachineGuid>" + guid + "</MachineGuid>\n"
         "    <ProgramName>" + name + "</ProgramName>\n"
         "    <ProgramVersionNumber>" + version + "</ProgramVersionNumber>\n"
         "    <ProgramLanguage>1031</ProgramLanguage>\n"
         "    <ProgramInstallDate>20240117</ProgramInstallDate>\n"
         "    <AffiliateId></AffiliateId>\n"
         "</QuickCheck>\n";
}

// The eight-element QuickCheck of a run without the check-only switch.
inline std::string MachineOnlyDocument(const std::string& guid) {
  return "<QuickCheck>\n    <Version>9.3.4</Version>\n    <MAC />\n    <SolvaneWorkerVersion />\n"
         "    <OsVersion>10.0</OsVersion>\n    <OsProductType>WorkStation</OsProductType>\n"
         "    <OsLanguage>1033</OsLanguage>\n    <OsArchitecture>64</OsArchitecture>\n"
         "    <MachineGuid>" + guid + "</MachineGuid>\n</QuickCheck>\n";
}

inline std::string UpdateStatusDocument(int status) {
  return "<UpdateStatus>\n    <Version>9.3.4</Version>\n    <MAC>0:1A:2B:3C:4D:5E</MAC>\n"
         "    <MachineGuid>guid-1</MachineGuid>\n    <IsStub>0</IsStub>\n    <Status>" +
         std::to_string(status) + "</Status>\n    <UpdateId />\n</UpdateStatus>\n";
}

// The form body the client posts: the field and the document encoded twice.
inline std::string FormBody(const std::string& field, const std::string& utf8Document) {
  return field + "=" + EncodeDoubleFormValue(utf8Document);
}

// Holds a record store's writer before each batch until opened: a disk
// that is slower than the requests. Opens itself when it goes: declare it
// after the pointer that owns the store, so the writer is let go before the
// store waits for it.
class WriterGate {
 public:
  WriterGate() : opened_(open_.get_future().share()) {}
  ~WriterGate() { Open(); }
  WriterGate(const WriterGate&) = delete;
  WriterGate& operator=(const WriterGate&) = delete;

  // For RecordQueueLimits::beforeWrite.
  std::function<void()> Hold() const {
    return [opened = opened_] { opened.wait(); };
  }
  void Open() {
    if (!isOpen_) open_.set_value();
    isOpen_ = true;
  }

 private:
  std::promise<void> open_;
  std::shared_future<void> opened_;
  bool isOpen_ = false;
};

// Polls the condition until it holds (true) or `limit` has passed (false):
// for waiting on another thread without guessing how long it takes.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// `depth` open tags "<a>" after `prefix`, never closed: the nesting that
// exhausts a recursive parser's stack.
inline std::string OpenTags(const std::string& prefix, size_t depth) {
  std::string text = prefix;
  text.reserve(prefix.size() + 3 * depth);
  for (size_t i = 0; i < depth; ++i) text += "<a>";
  return text;
}

}  // namespace zv::server::test
