#include "platform/win32/DownloadCallback.h"

namespace zv::win32 {

HRESULT DownloadCallback::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOTIMPL;
}

ULONG DownloadCallback::AddRef() { return 0; }
ULONG DownloadCallback::Release() { return 0; }

HRESULT DownloadCallback::OnStartBinding(DWORD, IBinding*) { return E_NOTIMPL; }
HRESULT DownloadCallback::GetPriority(LONG*) { return E_NOTIMPL; }
HRESULT DownloadCallback::OnLowResource(DWORD) { return E_NOTIMPL; }

HRESULT DownloadCallback::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR) {
  if (statusCode == BINDSTATUS_DOWNLOADINGDATA) progress_.OnProgress(progress, progressMax);
  // The end counts tell a cut-off body from a whole one, which the result of
  // URLDownloadToFileW does not under Wine.
  if (statusCode == BINDSTATUS_ENDDOWNLOADDATA) progress_.OnDownloadEnd(progress, progressMax);
  return S_OK;
}

HRESULT DownloadCallback::OnStopBinding(HRESULT, LPCWSTR) { return E_NOTIMPL; }
HRESULT DownloadCallback::GetBindInfo(DWORD*, BINDINFO*) { return E_NOTIMPL; }
HRESULT DownloadCallback::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT DownloadCallback::OnObjectAvailable(REFIID, IUnknown*) { return E_NOTIMPL; }

}  // namespace zv::win32
