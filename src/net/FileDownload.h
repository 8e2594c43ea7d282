#pragma once
// Downloads of the worker, the ad viewer and other files with the system's
// URL download service.
//
// A file is fetched under a temporary name in its own folder
// ("<name>.<process id>-<thread id>.part") and moved onto its final name
// (replacing what is there) only when the download is whole and the caller's
// check accepts it, so a file under its final name is never a half-done
// download or an error page. Every failure deletes the temporary file.
//
// Thread: any thread; each call initialises COM for the calling thread for
// the length of the download.
#include <cstdint>
#include <functional>
#include <string>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// The ad viewer's name in the work directory.
constexpr const wchar_t* kAdViewerFileName = L"ZVAdViewer.exe";

// A download is aborted after this long without data, or once it is larger
// than kDownloadMaxBytes; either counts as a failed download.
constexpr uint32_t kDownloadStallLimitMs = 60'000;
constexpr uint64_t kDownloadMaxBytes = 256ull << 20;

// Results of DownloadWorker.
constexpr int32_t kDownloadWorkerOk = 0;
constexpr int32_t kDownloadWorkerCannotDelete = 12;  // the old worker is there and cannot be deleted
constexpr int32_t kDownloadWorkerFailed = 13;        // download failed, broke off, refused or not moved into place

// Looks at a complete download under its temporary name before it is moved
// into place. False refuses it; the check logs why. The file is deleted then.
using AcceptDownloadedFile = std::function<bool(const std::wstring& tempPath)>;

// Downloads url to directory + fileName. directory ends in a backslash and is
// created with all its levels; fileName is a bare name. Only http:// and
// https:// addresses are fetched; anything else (a local path, file://,
// ftp://) is refused before the service sees it. A failed https download is
// tried once more over http. progress (may be null) receives the download's
// progress on the calling thread. accept (may be empty) decides about the
// whole file. verbose: failures are logged as errors (the start line is
// logged either way). True when the file is in place under its final name.
bool DownloadFile(const platform::Platform& platform, const std::wstring& url, const std::wstring& directory,
                  const std::wstring& fileName, bool verbose, platform::DownloadProgress* progress = nullptr,
                  const AcceptDownloadedFile& accept = {});

// Replaces the worker in the program's work directory with a fresh download.
// An old worker is deleted first; one that cannot be deleted (it runs) gives
// kDownloadWorkerCannotDelete and nothing is downloaded. Otherwise
// kDownloadWorkerOk or kDownloadWorkerFailed, failures logged as errors.
int32_t DownloadWorker(const platform::Platform& platform, const std::wstring& url, const ProgramInfo& program,
                       platform::DownloadProgress* progress = nullptr, const AcceptDownloadedFile& accept = {});

// Replaces the ad viewer in the program's work directory with a fresh
// download; failures are logged as warnings and the run goes on. The
// download is tried even when the old file cannot be deleted. A download that
// is not a program (no "MZ" header: an error page) is refused.
void DownloadAdViewer(const platform::Platform& platform, const std::wstring& url, const ProgramInfo& program);

}  // namespace zv
