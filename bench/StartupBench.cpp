// Start-up costs of the core: parsing a product's command line and writing
// one log line (format, layout, single-byte conversion) to an in-memory file.
#include <benchmark/benchmark.h>

#include "app/CmdLineInfo.h"
#include "fakes/FakePlatform.h"
#include "log/Log.h"
#include "log/LogApi.h"

namespace {

const std::vector<std::wstring> kPhotoTool = {L"-ProgramName", L"Photo Tool", L"-ProgramVersion", L"6.2.1",
                                              L"-Language", L"1031", L"-InstalledLocation",
                                              L"C:\\Tools\\Photo", L"-FileList", L"a.dll;b.dll;c.dll",
                                              L"-QuickCheck", L"-UpdateSilent"};

void BM_ParseCommandLine(benchmark::State& state) {
  zv::fakes::FakePlatform fake;
  for (auto _ : state) {
    zv::CmdLineInfo info(fake.platform);
    info.ParseParameters(kPhotoTool);
    benchmark::DoNotOptimize(info.mPassThroughFlags.data());
  }
}
BENCHMARK(BM_ParseCommandLine);

// Baseline for the log line: formatting the same text with the formatter alone.
void BM_FormatOnly(benchmark::State& state) {
  const std::wstring name = L"Photo Tool";
  for (auto _ : state) {
    auto text = fmt::sprintf(std::wstring_view(L"ProgramName: %s, language %d"), name, 1031);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FormatOnly);

void BM_LogInfoLine(benchmark::State& state) {
  zv::fakes::FakePlatform fake;
  zv::ResetLogForTests();
  zv::AttachLog(&fake.platform);
  zv::OpenLog(L"Bench");
  const std::wstring name = L"Photo Tool";
  for (auto _ : state) zv::LogInfo(L"ProgramName: %s, language %d", name, 1031);
  zv::ResetLogForTests();
}
BENCHMARK(BM_LogInfoLine)->Iterations(200000);  // the in-memory file grows with every line

}  // namespace
