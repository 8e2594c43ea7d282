#include "sys/ErrorText.h"

namespace zv {

std::wstring GetErrorText(platform::Machine& machine) {
  return GetErrorText(machine, machine.LastError());
}

std::wstring GetErrorText(platform::Machine& machine, uint32_t code) {
  std::wstring text;
  for (wchar_t c : machine.SystemMessage(code)) {
    if (c != L'\r' && c != L'\n') text.push_back(c);
  }
  if (!text.empty()) text += L" ";
  text += L"(" + std::to_wstring(code) + L")";
  return text;
}

}  // namespace zv
