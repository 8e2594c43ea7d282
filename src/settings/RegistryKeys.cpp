#include "settings/RegistryKeys.h"

namespace zv {

std::wstring ProductKey(const ProgramInfo& program) {
  return std::wstring(ClientKey) + L"\\" + program.ProgramName;
}

std::wstring ProductVersionKey(const ProgramInfo& program) {
  return ProductKey(program) + L"\\" + program.ProgramVersionNumber;
}

}  // namespace zv
