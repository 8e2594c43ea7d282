#include "platform/win32/DownloadCallback.h"

namespace zv::win32 {

DownloadCallback::DownloadCallback(platform::DownloadProgress* progress, uint64_t maxBytes)
    : progress_(progress), maxBytes_(maxBytes), lastActivity_(::GetTickCount64()) {}

DownloadCallback::~DownloadCallback() { ReleaseBinding(); }

bool DownloadCallback::Abort() {
  IBinding* binding = nullptr;
  {
    std::lock_guard<std::mutex> lock(bindingMutex_);
    if (binding_ == nullptr || aborted_) return false;
    aborted_ = true;
    binding = binding_;
    binding->AddRef();
  }
  // Outside the lock: the binding may call back into this object (stopping,
  // which takes the lock) before Abort returns.
  binding->Abort();
  binding->Release();
  return true;
}

void DownloadCallback::Detach() {
  std::lock_guard<std::mutex> lock(progressMutex_);
  progress_ = nullptr;
}

void DownloadCallback::ReleaseBinding() {
  std::lock_guard<std::mutex> lock(bindingMutex_);
  if (binding_ != nullptr) binding_->Release();
  binding_ = nullptr;
}

HRESULT DownloadCallback::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOTIMPL;
}

ULONG DownloadCallback::AddRef() { return 0; }
ULONG DownloadCallback::Release() { return 0; }

HRESULT DownloadCallback::OnStartBinding(DWORD, IBinding* binding) {
  lastActivity_ = ::GetTickCount64();
  if (binding == nullptr) return S_OK;
  std::lock_guard<std::mutex> lock(bindingMutex_);
  if (binding_ == nullptr) {
    binding->AddRef();
    binding_ = binding;
  }
  return S_OK;
}

HRESULT DownloadCallback::GetPriority(LONG*) { return E_NOTIMPL; }
HRESULT DownloadCallback::OnLowResource(DWORD) { return E_NOTIMPL; }

HRESULT DownloadCallback::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR) {
  // Only new bytes count as life: a notification that repeats the count
  // of the one before does not keep a stalled download going.
  if (statusCode != BINDSTATUS_DOWNLOADINGDATA || progress > lastProgress_) lastActivity_ = ::GetTickCount64();
  if (statusCode == BINDSTATUS_DOWNLOADINGDATA && progress > lastProgress_) lastProgress_ = progress;
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    if (statusCode == BINDSTATUS_DOWNLOADINGDATA && progress_ != nullptr) progress_->OnProgress(progress, progressMax);
    // The end counts tell a cut-off body from a whole one, which the result
    // of URLDownloadToFileW does not under Wine.
    if (statusCode == BINDSTATUS_ENDDOWNLOADDATA && progress_ != nullptr) {
      progress_->OnDownloadEnd(progress, progressMax);
    }
  }
  // E_ABORT asks the download service to stop; the owner's watch aborts the
  // binding as well, as not every version of the service acts on it.
  if (statusCode == BINDSTATUS_DOWNLOADINGDATA && progress > maxBytes_) {
    tooLarge_ = true;
    return E_ABORT;
  }
  return S_OK;
}

HRESULT DownloadCallback::OnStopBinding(HRESULT, LPCWSTR) {
  stopped_ = true;
  ReleaseBinding();
  return S_OK;
}

HRESULT DownloadCallback::GetBindInfo(DWORD*, BINDINFO*) { return E_NOTIMPL; }
HRESULT DownloadCallback::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT DownloadCallback::OnObjectAvailable(REFIID, IUnknown*) { return E_NOTIMPL; }

}  // namespace zv::win32
