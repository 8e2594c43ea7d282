#pragma once
// The bind-status callback URLDownloadToFileW reports a download's progress
// to. It forwards the downloading-data notifications and the end-of-data
// counts to a DownloadProgress (when there is one), keeps the binding so that
// the download can be aborted, and marks a download that has brought more
// bytes than the limit allows (its owner aborts it).
//
// Ownership: no reference counting. AddRef and Release do nothing; the object
// lives as long as the URLDownloadToFileW call it is passed to, which holds
// no reference past its return. The binding it keeps is released when the
// binding stops, or at the latest when the object goes away.
#include <windows.h>
#include <urlmon.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/UrlDownload.h"

namespace zv::win32 {

class DownloadCallback : public IBindStatusCallback {
 public:
  // progress (may be null) is not owned and must outlive the download.
  DownloadCallback(platform::DownloadProgress* progress, uint64_t maxBytes);
  DownloadCallback(const DownloadCallback&) = delete;
  DownloadCallback& operator=(const DownloadCallback&) = delete;
  virtual ~DownloadCallback();

  // GetTickCount64 of the last sign of life: new bytes, or a notification
  // other than one about data.
  uint64_t LastActivity() const { return lastActivity_.load(); }
  // Aborts the binding from any thread, once: the download then returns
  // soon. Returns false when there is no binding (yet, or any more) or it
  // was aborted before.
  bool Abort();
  bool TooLarge() const { return tooLarge_.load(); }
  // True once the binding has stopped (whatever the outcome).
  bool Stopped() const { return stopped_.load(); }
  // From now on nothing is passed on to the progress receiver (its owner is
  // about to go away while the download may still be running).
  void Detach();

  // IUnknown: no other interfaces, no reference count.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IBindStatusCallback: OnStartBinding, OnProgress and OnStopBinding do the work.
  HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD reserved, IBinding* binding) override;
  HRESULT STDMETHODCALLTYPE GetPriority(LONG* priority) override;
  HRESULT STDMETHODCALLTYPE OnLowResource(DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                       LPCWSTR statusText) override;
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT result, LPCWSTR error) override;
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format,
                                            STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID riid, IUnknown* object) override;

 private:
  void ReleaseBinding();

  std::mutex progressMutex_;
  platform::DownloadProgress* progress_;  // under progressMutex_
  uint64_t maxBytes_;
  std::atomic<uint64_t> lastActivity_;
  ULONG lastProgress_ = 0;  // downloading thread only
  std::atomic<bool> tooLarge_{false};
  std::atomic<bool> stopped_{false};
  bool aborted_ = false;  // under bindingMutex_
  std::mutex bindingMutex_;
  IBinding* binding_ = nullptr;
};

}  // namespace zv::win32
