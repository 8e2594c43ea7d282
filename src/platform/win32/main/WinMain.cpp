// Entry of ZVSolvane.exe: the composition root. Builds the Windows platform,
// gives it to the process-wide log and program record, and runs the
// application.
#include <windows.h>

#include "app/ProgramRecord.h"
#include "app/ZVSolvane.h"
#include "log/Log.h"
#include "log/LogApi.h"
#include "platform/win32/CommandLineSplit.h"
#include "platform/win32/Win32Platform.h"
#include "sys/TextEdit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The platform lives until the process ends: threads that are still
  // reporting when the run ends may log up to the last moment.
  auto* windows = new zv::win32::Win32Platform();
  const zv::platform::Platform& platform = windows->Get();
  zv::AttachLog(&platform);
  zv::AttachProgramRecord(&platform);

  int32_t exitCode = 0;
  try {
    zv::ZVSolvane app(platform);
    app.InitInstance(zv::win32::SplitCommandLineParameters(::GetCommandLineW()));
    exitCode = app.ExitInstance();
  } catch (const std::exception& e) {
    zv::LogError(L"Unexpected failure: %s", zv::WidenAnsi(e.what()));
    exitCode = 1;  // the code of every other failed run
  } catch (...) {
    zv::LogError(L"Unexpected failure");
    exitCode = 1;  // the code of every other failed run
  }
  // The process ends here, with the dialog's code and without running the
  // static destructors: a report or check thread that outlived its grace
  // period may still be using the log, the program record or the platform,
  // and must not find them destroyed under it.
  platform.processes.ExitProcess(static_cast<uint32_t>(exitCode));
  return exitCode;
}
