#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Images.h"
#include "platform/win32/Win32InstallerDatabase.h"
#include "platform/win32/Win32Internet.h"
#include "platform/win32/Win32Machine.h"
#include "platform/win32/Win32Processes.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Signatures.h"
#include "platform/win32/Win32UrlDownload.h"
#include "platform/win32/Win32UserInterface.h"
#include "platform/win32/Win32Wmi.h"

namespace zv::win32 {

struct Win32Platform::Parts {
  Win32Registry registry;
  Win32FileSystem files;
  Win32Processes processes;
  Win32Machine machine;
  Win32Clock clock;
  Win32UserInterface ui;
  Win32Internet internet;
  Win32InstallerDatabase installer;
  Win32ManagementQuery management;
  Win32UrlDownload downloads;
  Win32Signatures signatures;
  Win32Images images;
  Win32Shell shell;
  platform::Platform platform{registry, files,     processes,  machine,   clock,     ui,
                              internet, installer, management, downloads, signatures, images,
                              shell};
};

Win32Platform::Win32Platform() : parts_(new Parts), platform_(&parts_->platform) {}

Win32Platform::~Win32Platform() { delete parts_; }

}  // namespace zv::win32
