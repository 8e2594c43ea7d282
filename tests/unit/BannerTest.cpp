// The banner: its name, place and address, the banner thread's download and
// flag, the choice of picture for the strip, and who starts and loads it.
#include <algorithm>

#include "DialogFixture.h"
#include "app/ZVSolvane.h"
#include "fakes/FakeImages.h"
#include "ui/Banner.h"

namespace zv {
namespace {

using fakes::FakeImages;

constexpr wchar_t kWorkFolder[] = L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\";
constexpr wchar_t kBannerFile[] =
    L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\Banner_Photo_Tool_6.bmp";
constexpr wchar_t kDefaultBannerUrl[] = L"https://update.zarvo.example/Solvane//Banner/Banner_Photo_Tool_6.bmp";

class Banner : public DialogFixture {
 protected:
  // False when product detection finds nothing for the name (the record
  // then holds what detection leaves).
  bool SetProgram(const std::wstring& name, const std::wstring& version, int32_t language = 1033) {
    program.ProgramName = name;
    program.DisplayName = name;
    program.ProgramVersionNumber = version;
    program.ProgramLanguage = language;
    return SetProgramInfo(program);
  }
  void SetBannerOverride(const std::wstring& url) {
    fake.registry.SetString(win::Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane", L"DebugBannerDownloadUrl_v2",
                            url);
  }
  // Files in the work folder other than the banner itself (temporary downloads left behind).
  std::vector<std::wstring> Leftovers() const {
    std::vector<std::wstring> files = fake.files.FilesIn(kWorkFolder);
    files.erase(std::remove(files.begin(), files.end(), std::wstring(kBannerFile)), files.end());
    return files;
  }
};

TEST_F(Banner, NameFolderAndAddressFollowTheProduct) {
  struct Row {
    const char* label;
    std::wstring name;
    std::wstring version;
    std::wstring bannerOverride;
    std::wstring expectedUrl;
    std::wstring expectedFile;  // under the temporary folder
  };
  const std::wstring temp = L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\";
  const std::vector<Row> rows = {
      {"default base URL: two slashes before Banner", L"Photo Tool", L"6.2.1", L"", kDefaultBannerUrl,
       L"Photo Tool 6\\Banner_Photo_Tool_6.bmp"},
      {"a blank becomes _, the major part only", L"My Product", L"5.1.22", L"",
       L"https://update.zarvo.example/Solvane//Banner/Banner_My_Product_5.bmp",
       L"My Product 5\\Banner_My_Product_5.bmp"},
      {"every blank, leading and doubled ones too", L" Two  Blanks", L"10.0", L"",
       L"https://update.zarvo.example/Solvane//Banner/Banner__Two__Blanks_10.bmp",
       L" Two  Blanks 10\\Banner__Two__Blanks_10.bmp"},
      {"non-ASCII letters through the ASCII name", L"\u00DCbersicht \u5199", L"3.0", L"",
       L"https://update.zarvo.example/Solvane//Banner/Banner_bersicht_~81L_3.bmp",
       L"bersicht ~81L 3\\Banner_bersicht_~81L_3.bmp"},
      {"a version without a dot has no major part", L"Photo Tool", L"7", L"",
       L"https://update.zarvo.example/Solvane//Banner/Banner_Photo_Tool_.bmp", L"Photo Tool \\Banner_Photo_Tool_.bmp"},
      {"an override is used as written, no slash added or removed", L"My Product", L"5.1.22",
       L"http://127.0.0.1:8080/pictures", L"http://127.0.0.1:8080/pictures/Banner/Banner_My_Product_5.bmp",
       L"My Product 5\\Banner_My_Product_5.bmp"},
      {"an override ending in a slash keeps it", L"My Product", L"5.1.22", L"http://127.0.0.1:8080/Solvane/",
       L"http://127.0.0.1:8080/Solvane//Banner/Banner_My_Product_5.bmp", L"My Product 5\\Banner_My_Product_5.bmp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    fake.registry.SetString(win::Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane", L"DebugBannerDownloadUrl_v2",
                            row.bannerOverride);
    ASSERT_TRUE(SetProgram(row.name, row.version));
    fake.files.DeleteFile(temp + row.expectedFile);
    fake.downloads.Serve(row.expectedUrl, FakeImages::Bitmap(160, 59));
    const size_t mark = LogMark();

    EXPECT_EQ(BannerThread(fake.platform), 0);

    ASSERT_FALSE(fake.downloads.Requests().empty());
    EXPECT_EQ(fake.downloads.Requests().back(), row.expectedUrl);
    EXPECT_EQ(fake.files.FileContent(temp + row.expectedFile), FakeImages::Bitmap(160, 59));
    std::wstring path;
    ASSERT_TRUE(BannerFilePath(fake.platform, GetProgramInfo(), path));
    EXPECT_EQ(path, temp + row.expectedFile);
    const std::string overrideLine =
        "WAR Banner: Changed url to DEBUG-URL: " + std::string(row.bannerOverride.begin(), row.bannerOverride.end());
    EXPECT_EQ(Logged(overrideLine, mark), !row.bannerOverride.empty());
  }
}

TEST_F(Banner, NothingIsFetchedForAMissingOrUnknownProduct) {
  for (const auto& [name, language] : std::vector<std::pair<std::wstring, int32_t>>{
           {L"", 1033}, {L"Unknown", 1033}, {GetText(1031, kTextUnknown, fake.machine), 1031}}) {
    SetProgram(name, L"6.2.1", language);
    const ProgramInfo record = GetProgramInfo();
    ASSERT_TRUE(record.ProgramName.empty() || record.ProgramName == GetText(record.ProgramLanguage, kTextUnknown, fake.machine))
        << "the record holds the name in question";
    EXPECT_EQ(BannerThread(fake.platform), -1);
  }
  EXPECT_TRUE(fake.downloads.Requests().empty());
}

TEST_F(Banner, AFileAlreadyThereIsKeptAndTheFlagLeftAlone) {
  fake.files.AddFile(kBannerFile, FakeImages::Bitmap(160, 59));
  Make();
  dialog->SetBannerDownloading(1);  // as left by someone else: not the thread's to change
  EXPECT_EQ(BannerThread(fake.platform), 0);
  EXPECT_TRUE(fake.downloads.Requests().empty());
  EXPECT_EQ(dialog->BannerDownloading(), 1);
}

TEST_F(Banner, TheFlagIsSetForTheDownloadAndClearedWhateverItsOutcome) {
  Make();
  // The downloaded file is measured before it is moved into place: the
  // download is still running then.
  std::vector<int32_t> flagsWhileMeasuring;
  fake.images.whileMeasuring = [&] { flagsWhileMeasuring.push_back(dialog->BannerDownloading()); };
  struct Row {
    const char* label;
    std::optional<std::string> body;  // nothing: the download fails
    int32_t result;
  };
  const std::vector<Row> rows = {
      {"the download fails", std::nullopt, -1},
      {"the download is no picture", std::string("<html>busy</html>"), -1},
      {"the download succeeds", FakeImages::Bitmap(160, 59), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    flagsWhileMeasuring.clear();
    if (row.body) {
      fake.downloads.Serve(kDefaultBannerUrl, *row.body);
    } else {
      fake.downloads.Fail(kDefaultBannerUrl, platform::kInetEDownloadFailure);
    }
    EXPECT_EQ(BannerThread(fake.platform), row.result);
    EXPECT_EQ(flagsWhileMeasuring, row.body ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    EXPECT_EQ(dialog->BannerDownloading(), 0);
  }
  EXPECT_EQ(fake.files.FileContent(kBannerFile), FakeImages::Bitmap(160, 59));

  // Without a dialog the thread still downloads; there is no flag to set.
  fake.files.DeleteFile(kBannerFile);
  fake.images.whileMeasuring = nullptr;
  dialog.reset();
  EXPECT_EQ(BannerThread(fake.platform), 0);
  EXPECT_TRUE(fake.files.FileExistsHere(kBannerFile));
}

TEST_F(Banner, OnlyAWholeSanePictureIsMovedIntoPlace) {
  struct Row {
    const char* label;
    std::string body;
    bool kept;
  };
  const std::vector<Row> rows = {
      {"an error page", "<html>404</html>", false},
      {"too wide", FakeImages::Bitmap(1001, 59), false},
      {"too high", FakeImages::Bitmap(160, 201), false},
      {"too large a file", FakeImages::Bitmap(160, 59) + std::string(kBannerMaxFileBytes, '\0'), false},
      {"the largest picture taken", FakeImages::Bitmap(1000, 200), true},
      {"the smallest picture taken", FakeImages::Bitmap(1, 1), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    fake.files.DeleteFile(kBannerFile);
    fake.downloads.Serve(kDefaultBannerUrl, row.body);
    const size_t mark = LogMark();
    EXPECT_EQ(BannerThread(fake.platform), row.kept ? 0 : -1);
    EXPECT_EQ(fake.files.FileExistsHere(kBannerFile), row.kept);
    EXPECT_TRUE(Leftovers().empty()) << "a refused download leaves no temporary file";
    if (!row.kept) {
      const auto lines = fake.LevelMessages();
      EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(), [](const std::string& l) {
        return l.rfind("WAR Banner: the download from 'https://update.zarvo.example/Solvane//Banner/", 0) == 0;
      })) << "the refusal says why";
    }
  }
}

TEST_F(Banner, LoadBannerTakesTheFileOnlyWhenItIsWholeSaneAndNotBeingDownloaded) {
  struct Row {
    const char* label;
    std::optional<std::string> file;
    int32_t downloading;
    BannerPicture expected;
    bool fileRemains;
  };
  const std::vector<Row> rows = {
      {"no file", std::nullopt, 0, BannerPicture::BuiltIn, false},
      {"a good file", FakeImages::Bitmap(200, 60), 0, BannerPicture::File, true},
      {"a good file still being downloaded", FakeImages::Bitmap(200, 60), 1, BannerPicture::BuiltIn, true},
      {"a file that is not a bitmap", std::string("GIF89a"), 0, BannerPicture::BuiltIn, false},
      {"an empty file", std::string(), 0, BannerPicture::BuiltIn, false},
      {"a picture too wide", FakeImages::Bitmap(1001, 60), 0, BannerPicture::BuiltIn, false},
      {"a picture too high", FakeImages::Bitmap(200, 201), 0, BannerPicture::BuiltIn, false},
      {"a file too large", FakeImages::Bitmap(200, 60) + std::string(kBannerMaxFileBytes, '\0'), 0,
       BannerPicture::BuiltIn, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    fake.files.DeleteFile(kBannerFile);
    if (row.file) fake.files.AddFile(kBannerFile, *row.file);
    Make();
    dialog->SetBannerDownloading(row.downloading);
    const size_t mark = LogMark();

    dialog->LoadBanner();

    const StripModel& strip = dialog->Model().strip;
    EXPECT_EQ(strip.picture, row.expected);
    EXPECT_EQ(strip.pictureFile, row.expected == BannerPicture::File ? std::wstring(kBannerFile) : std::wstring());
    EXPECT_EQ(strip.pictureLoads, 1u);
    EXPECT_EQ(fake.files.FileExistsHere(kBannerFile), row.fileRemains);
    if (row.expected == BannerPicture::File) {
      EXPECT_TRUE(Logged("INF Banner: Use bannerFileNameWithPath", mark));
      EXPECT_FALSE(Logged("WAR Banner: Use Default", mark));
    } else {
      EXPECT_TRUE(Logged("WAR Banner: Use Default", mark));
    }
    if (row.file && !row.fileRemains) {
      EXPECT_TRUE(Logged("WAR Banner: removed " + std::string("C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\"
                                                            "ZV Solvane\\Photo Tool 6\\Banner_Photo_Tool_6.bmp"),
                         mark));
    }
  }
}

TEST_F(Banner, ARemovedBrokenFileIsDownloadedAgainByTheNextThread) {
  fake.files.AddFile(kBannerFile, "truncated");
  Make().LoadBanner();
  ASSERT_FALSE(fake.files.FileExistsHere(kBannerFile));

  fake.downloads.Serve(kDefaultBannerUrl, FakeImages::Bitmap(160, 59));
  EXPECT_EQ(BannerThread(fake.platform), 0);
  Make().LoadBanner();
  EXPECT_EQ(dialog->Model().strip.picture, BannerPicture::File);
}

TEST_F(Banner, TheStripLoadsItsPictureWhenTheWindowMayShowAndAgainWhenAHiddenDialogShowsItself) {
  Make(kInteractive).OnInitDialog();
  EXPECT_EQ(dialog->Model().strip.picture, BannerPicture::BuiltIn);
  EXPECT_EQ(dialog->Model().strip.pictureLoads, 1u);
  EXPECT_EQ(dialog->Model().strip.title, GetProgramInfo().ProductTitle);

  // A silent check shows nothing at first, so nothing is loaded ...
  Make(kCheckSilent).OnInitDialog();
  EXPECT_EQ(dialog->Model().strip.picture, BannerPicture::None);
  EXPECT_EQ(dialog->Model().strip.pictureLoads, 0u);
  // ... until it shows itself with an offer: by then the banner may be there.
  fake.files.AddFile(kBannerFile, FakeImages::Bitmap(200, 60));
  RunCheck(kCheckSilent, kResultUpdateAvailable);
  ASSERT_EQ(dialog->mDialogState, UPDATE_AVAILABLE);
  ASSERT_EQ(host.shows, 1);
  EXPECT_EQ(dialog->Model().strip.picture, BannerPicture::File);
  EXPECT_EQ(dialog->Model().strip.pictureLoads, 1u);
}

TEST_F(Banner, TheBannerThreadStartsOnceTheCheckHasEnded) {
  Make(kInteractive).OnInitDialog();
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 0) << "not beside the check";
  check->checkResult = {kResultNewWorker, 0};
  FinishThread();  // the check ends; the hand-off starts
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 1);
  FinishThread();  // the hand-off ends
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 1) << "once per run";

  RunCheck(kUpdateSilent, kResultNoWorker);
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 1) << "never in a silent update";
  const size_t ends = host.endCodes.size();
  RunCheck(kCheckSilent | kQuick, kResultProductCurrent);
  ASSERT_GT(host.endCodes.size(), ends) << "the run ends with the check";
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 1) << "not in a run that ends with the check";
}

TEST_F(Banner, StartUpStartsTheBannerThreadUnlessTheUpdateIsSilent) {
  fake.internet.Script(L"update.zarvo.example", 0, L"Solvane/ZVSVWebservice.asmx/QuickCheck",
                       fakes::FakeInternet::Outcome::Answer(200, Envelope("<QuickCheckResponse />")));
  const std::vector<std::wstring> base = {L"-ProgramName", L"Photo Tool",     L"-ProgramVersion",    L"6.2.1",
                                          L"-Language",    L"1033",           L"-InstalledLocation", L"C:\\Tools\\Photo",
                                          L"-QuickCheck"};
  {
    ZVSolvane app(fake.platform);
    std::vector<std::wstring> silent = base;
    silent.push_back(L"-UpdateSilent");
    app.InitInstance(silent);
  }
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 0);

  {
    ZVSolvane app(fake.platform);
    app.InitInstance(base);
  }
  EXPECT_EQ(fake.processes.DetachedThreadsStarted(), 1);
  // The run did not wait for it; run now, it fetches the product's banner.
  fake.downloads.Serve(kDefaultBannerUrl, FakeImages::Bitmap(160, 59));
  EXPECT_EQ(fake.processes.RunDetachedThreads(), 1);
  EXPECT_EQ(fake.downloads.Requests(), std::vector<std::wstring>{kDefaultBannerUrl});
  EXPECT_TRUE(fake.files.FileExistsHere(kBannerFile));

  fake.processes.FailDetachedThreads();
  {
    ZVSolvane app(fake.platform);
    app.InitInstance(base);
  }
  EXPECT_TRUE(Logged("ERR Can\xB4t create banner thread"));
}

}  // namespace
}  // namespace zv
