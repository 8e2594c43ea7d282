#pragma once
// The command lines the client starts other programs with: the worker, which
// gets everything the client knows about the product, and the client itself
// restarted as a stub for a major upgrade.
//
// Every value is written so that the system's splitter (CommandLineToArgvW)
// gives the started program exactly that value as one argument: a value with
// quotes, blanks or backslashes before a quote cannot add options of its own.
// Ordinary values give the same text as always.
#include <cstdint>
#include <string>

#include "app/CmdLineInfo.h"
#include "app/ProgramInfo.h"

namespace zv {

// The parameters for the worker (without the program path), in this order,
// each piece followed by one blank and present only when its condition holds:
//   the pass-through words, each as one argument (always)
//   -IsStubExe                                  IsStubExe set
//   -ProgramName "<name>"                       ProgramName not empty
//   -DisplayName "<name>"                       DisplayName not empty
//   -ProgramVersion <version>                   ProgramVersionNumber not empty
//   -InstallDate <date>                         ProgramInstallDate not empty
//   -InstalledLocation "<folder>\\"             InstalledLocation not empty
//   -FileList "<item>;<item>;"                  FileList not empty
//   -Language <number>                          ProgramLanguage not 0
//   -AffiliateId "<id>"                         AffiliateId not empty
//   -UpdateIntervalInHours <number>             mUpdateIntervalInHours not 0
//   -WindowRec "<rectangle>"                    mWindowRec not empty
//   -WindowCaption "<caption>"                  mWindowCaption not empty
//   -UpdateFromVersionV1                        mIsUpdateFromVersionV1 set
// Version and date get quotes only when they need them. The worker reads the
// installation folder with exactly one trailing backslash. The pass-through
// words are taken from mPassThroughWords while they still spell
// mPassThroughFlags, otherwise from mPassThroughFlags split at its blanks.
// Empty when no piece applies.
std::wstring BuildWorkerCommandLine(const CmdLineInfo& commandLine, const ProgramInfo& program);

// The parameters that restart the client as a stub to install the major
// upgrade majorVersion:
//   -IsStubExe -ProgramName "<name>" -DisplayName "<name>" -Language <number>
//   -ProgramVersion "<major>.0.0" -ForceUpdate
// Every piece is present, empty names as "".
std::wstring BuildStubCommandLine(const ProgramInfo& program, int32_t majorVersion);

}  // namespace zv
