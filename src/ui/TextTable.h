#pragma once
// The client's vocabulary: every text it shows to the user, or writes for the
// calling product to show, in German, Japanese and English.
#include <cstdint>

#include "platform/Machine.h"

namespace zv {

// The numbers of the texts. Texts that are formatted later carry printf
// placeholders ("%s", "%d"), the same ones in the same order in every language.
enum TextId : uint32_t {
  kTextUpdateAvailable = 0,
  kTextMostRecentVersion = 1,
  kTextInstallationNotAvailable = 2,
  kTextDeleteCacheFailed = 3,
  kTextOk = 4,
  kTextInstall = 5,
  kTextNotNow = 6,
  kTextDontNotifyAgain = 7,
  kTextUpdateInProgress = 8,
  kTextPrepareInstallation = 9,
  kTextUpdateSucceeded = 10,
  kTextInstallationSucceeded = 11,
  kTextUpdateFailed = 12,
  kTextInstallationFailed = 13,
  kTextConnectingToServer = 14,
  kTextDeletingCache = 15,
  kTextDownloadingFile = 16,       // %s: the file name
  kTextDownloadSucceeded = 17,     // %s: the file name
  kTextDownloadFailed = 18,        // %s: the file name
  kTextStartingInstallation = 19,
  kTextCopyingFiles = 20,
  kTextUpdatingClient = 21,
  kTextDownloadProgress = 22,      // %s / %s: done and total size
  kTextProductLabel = 23,
  kTextYourVersionLabel = 24,
  kTextAvailableVersionLabel = 25,
  kTextEndClientCaption = 26,
  kTextEndClientQuestion = 27,
  kTextCancelInstallationCaption = 28,
  kTextCancelInstallationQuestion = 29,
  kTextServerMaintenance = 30,
  kTextCannotConnect = 31,
  kTextAbort = 32,
  kTextVersionLabel = 33,
  kTextClose = 34,
  // The edition words of the product line, the same in every language:
  // searched in a product title in the order 35, 37, 36, 38, 39, 42; 40 is
  // inserted after the word found; 41 counts only at the end of a title.
  kTextEdition35 = 35,
  kTextEdition36 = 36,
  kTextEdition37 = 37,
  kTextEdition38 = 38,
  kTextEdition39 = 39,
  kTextEditionInserted = 40,
  kTextEditionAtEnd = 41,
  kTextEdition42 = 42,
  kTextShowChanges = 43,
  kTextImportantHint = 44,
  kTextUpgradeAlsoAvailable = 45,
  kTextUpgradeInformation = 46,
  kTextPrepareUpdateCheck = 47,
  kTextErrorContactSupport = 48,
  kTextUse64Bit = 49,
  kTextProductName = 50,           // the client's name, in the window title
  kTextOtherSessionActive = 51,
  kTextOtherInstanceRunning = 52,
  kTextConnectionFailed = 53,
  kTextContinue = 54,
  kTextRemindMeLater = 55,
  kTextUpgradeOffer = 56,
  kTextDontShowNoticeAgain = 57,
  kTextProductVersion = 58,        // %s - version %d: product title and major version
  kTextInstallAndReplace = 59,
  kTextProductNameInMessages = 60,  // the client's name in the error display and close question
  kTextOsNotSupported = 61,
  kTextFurtherInformation = 62,
  kTextUnknown = 63,               // the name of a product detection could not find
};

constexpr uint32_t kTextCount = 64;

// The language the texts are shown in: language, or the system's default
// locale when it is 0; exactly 1031 is German (win::kLangGerman), exactly
// 1041 Japanese (win::kLangJapanese), every other value English
// (win::kLangEnglish), other German and Japanese sub-languages included.
int32_t ResolveLanguage(int32_t language, platform::Machine& machine);

// The text of the entry in the resolved language; the empty text for an id
// above 63. The text is a constant of the program: never freed nor changed.
const wchar_t* GetText(int32_t language, uint32_t id, platform::Machine& machine);

}  // namespace zv
