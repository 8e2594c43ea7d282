// Core CPU of one update-check exchange, without the network: build the
// request, print it, encode it twice as the form field, unwrap an answer
// envelope and read the answer. The budget is 50 us per exchange (median).
// Baseline in the same run: printing the same request alone.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include "app/ProgramRecord.h"
#include "fakes/FakePlatform.h"
#include "log/Log.h"
#include "net/HttpWrapper.h"
#include "sys/MachineInfo.h"
#include "update/QuickCheckRequest.h"
#include "update/QuickCheckResponse.h"
#include "update/ResponseEnvelope.h"
#include "update/XmlText.h"

namespace {

const wchar_t kEnvelope[] =
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"http://zarvo.example/Solvane/\">"
    L"&lt;QuickCheckResponse&gt;\n"
    L"    &lt;MaxUpdateableProductVersionExistingOnServer&gt;6.3.0&lt;/MaxUpdateableProductVersionExistingOnServer&gt;\n"
    L"    &lt;MajorUpgradeProductVersion&gt;7&lt;/MajorUpgradeProductVersion&gt;\n"
    L"    &lt;SolvaneWorkerUrl&gt;http://127.0.0.1:8080/Solvane/ZVSolvaneWorker.exe&lt;/SolvaneWorkerUrl&gt;\n"
    L"&lt;/QuickCheckResponse&gt;\n</string>";

struct Machine {
  Machine() {
    zv::ResetLogForTests();  // no log attached: lines are dropped, as the cost of the log is measured apart
    zv::ResetMacAddressForTests();
    fake.machine.SetAdapters({{true, {0x00, 0x1C, 0x42, 0x0A, 0x3F, 0x09}, {{zv::win::kAfInet, 16, true, false}}}});
    fake.registry.SetString(zv::win::Hive::LocalMachine, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                            L"5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03");
    program.ProgramName = L"Photo Tool";
    program.ProgramVersionNumber = L"6.2.1";
    program.ProgramLanguage = 1033;
  }
  zv::fakes::FakePlatform fake;
  zv::ProgramInfo program;
};

void BM_CheckExchange(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    int32_t error = 0;
    auto request = zv::BuildQuickCheckRequest(m.fake.platform, error, m.program, true);
    const std::wstring text = zv::WidenAnsi(zv::PrintDocument(*request));
    const std::wstring field = L"QuickCheckXML=" + zv::EncodeFormValue(zv::EncodeFormValue(text));
    std::string inner;
    zv::UnwrapResponse(kEnvelope, inner);
    zv::ServerAnswer answer;
    std::wstring worker, adViewer;
    zv::LoadAndReadResponseXML(inner, answer, worker, adViewer);
    benchmark::DoNotOptimize(field.data());
    benchmark::DoNotOptimize(answer.MajorUpgradeVersion);
  }
}
BENCHMARK(BM_CheckExchange);

void BM_PrintRequestOnly(benchmark::State& state) {
  Machine m;
  int32_t error = 0;
  auto request = zv::BuildQuickCheckRequest(m.fake.platform, error, m.program, true);
  for (auto _ : state) {
    std::string printed = zv::PrintDocument(*request);
    benchmark::DoNotOptimize(printed.data());
  }
}
BENCHMARK(BM_PrintRequestOnly);

}  // namespace
