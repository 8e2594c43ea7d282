#pragma once
// The bind-status callback URLDownloadToFileW reports a download's progress
// to. It forwards the downloading-data notifications and the end-of-data
// counts to a DownloadProgress and declines everything else.
//
// Ownership: no reference counting. AddRef and Release do nothing; the object
// lives on its owner's stack for the length of one URLDownloadToFileW call,
// which holds no reference past its return.
#include <windows.h>
#include <urlmon.h>

#include "platform/UrlDownload.h"

namespace zv::win32 {

class DownloadCallback : public IBindStatusCallback {
 public:
  // progress is not owned and must outlive the download.
  explicit DownloadCallback(platform::DownloadProgress& progress) : progress_(progress) {}
  DownloadCallback(const DownloadCallback&) = delete;
  DownloadCallback& operator=(const DownloadCallback&) = delete;
  virtual ~DownloadCallback() = default;

  // IUnknown: no other interfaces, no reference count.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IBindStatusCallback: only OnProgress does anything.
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
  platform::DownloadProgress& progress_;
};

}  // namespace zv::win32
