#include "platform/win32/NtdllVersion.h"

#include <windows.h>
#include <winternl.h>

#include <cwchar>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

// The loader functions of ntdll; mingw has no import library for them, so
// they are found in the already mapped ntdll.dll.
using LdrLoadDllFunction = NTSTATUS(NTAPI*)(PWSTR, PULONG, PUNICODE_STRING, PVOID*);
using LdrGetProcedureAddressFunction = NTSTATUS(NTAPI*)(PVOID, PANSI_STRING, ULONG, PVOID*);
using LdrUnloadDllFunction = NTSTATUS(NTAPI*)(PVOID);
using RtlGetVersionFunction = NTSTATUS(NTAPI*)(PRTL_OSVERSIONINFOEXW);

static_assert(sizeof(RTL_OSVERSIONINFOEXW) == 284, "the extended version record is 284 bytes");

constexpr NTSTATUS kStatusSuccess = 0;
constexpr NTSTATUS kStatusDllNotFound = static_cast<NTSTATUS>(0xC0000135);
constexpr NTSTATUS kStatusProcedureNotFound = static_cast<NTSTATUS>(0xC000007A);

template <typename Function>
Function NtdllExport(const char* name) {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(ntdll, name)));
}

void UnloadLibrary(PVOID base) {
  if (const auto unload = NtdllExport<LdrUnloadDllFunction>("LdrUnloadDll")) unload(base);
}
// A library loaded with LdrLoadDll, unloaded with LdrUnloadDll.
using UniqueLoadedLibrary = UniqueHandle<PVOID, &UnloadLibrary>;

template <size_t N>
USHORT ByteLength(const wchar_t (&)[N]) {
  return static_cast<USHORT>((N - 1) * sizeof(wchar_t));
}

void Translate(const RTL_OSVERSIONINFOEXW& info, platform::OsVersionRecord& record) {
  record.size = info.dwOSVersionInfoSize;
  record.major = info.dwMajorVersion;
  record.minor = info.dwMinorVersion;
  record.build = info.dwBuildNumber;
  record.platformId = info.dwPlatformId;
  const size_t capacity = sizeof info.szCSDVersion / sizeof info.szCSDVersion[0];
  record.servicePack.assign(info.szCSDVersion, ::wcsnlen(info.szCSDVersion, capacity));
  record.servicePackMajor = info.wServicePackMajor;
  record.servicePackMinor = info.wServicePackMinor;
  record.suiteMask = info.wSuiteMask;
  record.productType = info.wProductType;
}

}  // namespace

int32_t ReadOsVersion(platform::OsVersionRecord& record) {
  record = platform::OsVersionRecord{};
  const auto load = NtdllExport<LdrLoadDllFunction>("LdrLoadDll");
  const auto find = NtdllExport<LdrGetProcedureAddressFunction>("LdrGetProcedureAddress");
  if (load == nullptr || find == nullptr) return kStatusProcedureNotFound;

  wchar_t ntdllName[] = L"ntdll.dll";
  UNICODE_STRING libraryName = {ByteLength(ntdllName), ByteLength(ntdllName), ntdllName};
  UniqueLoadedLibrary library;
  NTSTATUS status = load(nullptr, nullptr, &libraryName, library.put());
  if (status != kStatusSuccess) return status;
  if (!library) return kStatusDllNotFound;

  char functionName[] = "RtlGetVersion";
  ANSI_STRING procedureName = {static_cast<USHORT>(sizeof functionName - 1),
                               static_cast<USHORT>(sizeof functionName - 1), functionName};
  PVOID address = nullptr;
  status = find(library.get(), &procedureName, 0, &address);
  if (status != kStatusSuccess) return status;
  if (address == nullptr) return kStatusProcedureNotFound;

  RTL_OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  status = reinterpret_cast<RtlGetVersionFunction>(address)(&info);
  if (status != kStatusSuccess) return status;
  Translate(info, record);
  return kStatusSuccess;
}

}  // namespace zv::win32
