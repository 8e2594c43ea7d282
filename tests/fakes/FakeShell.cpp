#include "fakes/FakeShell.h"

#include <cwctype>

namespace zv::fakes {
namespace {
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}
}  // namespace

int32_t FakeShell::Open(const std::wstring& target, int32_t showMode) {
  opened.emplace_back(target, showMode);
  return openResult;
}

std::optional<std::wstring> FakeShell::ClassesRootDefault(const std::wstring& subKey, uint32_t maxChars) {
  keysRead.push_back(subKey);
  const auto found = classesRoot_.find(Lower(subKey));
  if (found == classesRoot_.end() || found->second.size() + 1 > maxChars) return std::nullopt;
  return found->second;
}

int32_t FakeShell::Run(const std::string& commandLine, int32_t showMode) {
  ran.emplace_back(commandLine, showMode);
  return runResult;
}

void FakeShell::Alert(const std::wstring& caption, const std::wstring& text) { alerts.emplace_back(caption, text); }

void FakeShell::SetClassesRootDefault(const std::wstring& subKey, const std::wstring& value) {
  classesRoot_[Lower(subKey)] = value;
}

}  // namespace zv::fakes
