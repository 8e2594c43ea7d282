#pragma once
// The operating system as a set of interfaces, built by the composition root
// (WinMain, or a test fixture) and handed to the objects that need it.
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Images.h"
#include "platform/InstallerDatabase.h"
#include "platform/Internet.h"
#include "platform/Machine.h"
#include "platform/ManagementQuery.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Signatures.h"
#include "platform/UrlDownload.h"
#include "platform/UserInterface.h"

namespace zv::platform {

struct Platform {
  Registry& registry;
  FileSystem& files;
  Processes& processes;
  Machine& machine;
  Clock& clock;
  UserInterface& ui;
  Internet& internet;
  InstallerDatabase& installer;
  ManagementQuery& management;
  UrlDownload& downloads;
  Signatures& signatures;
  Images& images;
  Shell& shell;
};

}  // namespace zv::platform
