// The title strip read back from its window: its place and size, where its
// texts and picture are painted (WM_PRINTCLIENT into a bitmap of our own) and
// its etched edge; and the strip as the dialog window creates and re-creates
// it from the model.
#include "DialogHostFixture.h"  // first: keeps windows.h from renaming interface methods

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/win32/Bitmaps.h"
#include "platform/win32/WizTrackWnd.h"
#include "platform/win32/Win32StripMirror.h"

namespace zv::win32::testing {
namespace {

constexpr int kParentWidth = 500;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The strip's client area as painted, pixel by pixel.
class Painted {
 public:
  explicit Painted(HWND strip) {
    RECT area{};
    ::GetClientRect(strip, &area);
    width_ = area.right;
    height_ = area.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap target(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!target || !dc || !bits) return;
    {
      const SelectedObject selected(dc.get(), target.get());
      ::SendMessageW(strip, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
      ::GdiFlush();
    }
    const auto* first = static_cast<const uint32_t*>(bits);
    pixels_.assign(first, first + static_cast<size_t>(width_) * static_cast<size_t>(height_));
  }

  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF At(int x, int y) const {
    const uint32_t p = pixels_.at(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x));
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // The box around the dark pixels of rows [top, bottom) left of column right; count = how many.
  struct Ink {
    int left = INT32_MAX;
    int top = INT32_MAX;
    int count = 0;
  };
  Ink InkIn(int top, int bottom, int right) const {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < right; ++x) {
        const COLORREF c = At(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 128) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ++ink.count;
      }
    }
    return ink;
  }
  bool RowIs(int y, COLORREF colour) const {
    for (int x = 0; x < width_; ++x) {
      if (At(x, y) != colour) return false;
    }
    return true;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// A bitmap of one colour, as a DIB section.
UniqueBitmap SolidBitmap(int width, int height, COLORREF colour) {
  const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(::CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap) {
    const SelectedObject selected(dc.get(), bitmap.get());
    const UniqueBrush brush(::CreateSolidBrush(colour));
    const RECT all{0, 0, width, height};
    ::FillRect(dc.get(), &all, brush.get());
    ::GdiFlush();
  }
  return bitmap;
}

// The strip's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND strip) {
  RECT place{};
  ::GetWindowRect(strip, &place);
  ::MapWindowPoints(nullptr, ::GetParent(strip), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

class WizTrackWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kParentWidth, 300, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    RECT client{};
    ::GetClientRect(parent_, &client);
    ASSERT_EQ(client.right, kParentWidth);
  }
  void TearDown() override {
    strip_.reset();
    if (parent_) ::DestroyWindow(parent_);
  }
  WizTrackWnd& Make(const std::wstring& title, const std::wstring& version) {
    strip_ = std::make_unique<WizTrackWnd>();
    const auto font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_TRUE(strip_->Create(parent_, font, title, version));
    return *strip_;
  }

  HWND parent_ = nullptr;
  std::unique_ptr<WizTrackWnd> strip_;
};

TEST_F(WizTrackWndTest, WithoutPictureTheStripIs59HighWithTheBoldTitleAboveTheVersionLine) {
  // The same text on both lines: the bold one has more ink.
  WizTrackWnd& strip = Make(L"Mmmm Wwww", L"Mmmm Wwww");
  HWND window = strip.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(window), 103);
  EXPECT_EQ(::GetParent(window), parent_);
  wchar_t className[32] = {};
  ::GetClassNameW(window, className, 32);
  EXPECT_STREQ(className, L"CWizTrackWnd");
  EXPECT_NE(::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE, 0);
  const RECT place = PlaceInParent(window);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.right, kParentWidth);
  EXPECT_EQ(place.bottom, 59);

  const Painted painted(window);
  ASSERT_EQ(painted.height(), 59);
  EXPECT_EQ(painted.At(2, 2), kWhite);
  EXPECT_EQ(painted.At(kParentWidth - 1, 30), kWhite) << "no picture on the right";
  const Painted::Ink title = painted.InkIn(0, 31, kParentWidth);
  const Painted::Ink version = painted.InkIn(31, 57, kParentWidth);
  ASSERT_GT(title.count, 0);
  ASSERT_GT(version.count, 0);
  EXPECT_GE(title.left, 12);
  EXPECT_LE(title.left, 14);
  EXPECT_GE(title.top, 14);
  EXPECT_LE(title.top, 19);
  EXPECT_GE(version.left, 12);
  EXPECT_LE(version.left, 14);
  EXPECT_GE(version.top, 32);
  EXPECT_LE(version.top, 37);
  EXPECT_GT(title.count * 100, version.count * 115) << "title " << title.count << ", version " << version.count;
  // The etched bottom edge.
  EXPECT_TRUE(painted.RowIs(57, ::GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_TRUE(painted.RowIs(58, ::GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST_F(WizTrackWndTest, APictureSetsTheHeightAndSitsFlushRight) {
  WizTrackWnd& strip = Make(L"Photo Tool", L"Version 6.2 Build 1");
  HWND before = strip.Window();
  strip.SetPicture(SolidBitmap(100, 80, kRed));
  HWND window = strip.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(::IsWindow(before)) << "the strip is created anew";
  EXPECT_EQ(::GetDlgCtrlID(window), 103);
  const RECT place = PlaceInParent(window);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.right, kParentWidth);
  EXPECT_EQ(place.bottom, 82);

  const Painted painted(window);
  ASSERT_EQ(painted.height(), 82);
  EXPECT_EQ(painted.At(kParentWidth - 1, 0), kRed);
  EXPECT_EQ(painted.At(kParentWidth - 100, 79), kRed);
  EXPECT_EQ(painted.At(kParentWidth - 101, 40), kWhite);
  EXPECT_TRUE(painted.RowIs(80, ::GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_TRUE(painted.RowIs(81, ::GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_GT(painted.InkIn(0, 31, kParentWidth - 100).count, 0) << "the title is still there";

  // A new version line is painted in place of the old one.
  const Painted::Ink oldLine = painted.InkIn(31, 60, kParentWidth - 100);
  strip.SetVersionText(L"Version 6.3 Build 0 and a much longer line");
  const Painted::Ink newLine = Painted(strip.Window()).InkIn(31, 60, kParentWidth - 100);
  EXPECT_GT(newLine.count, oldLine.count);
}

TEST_F(WizTrackWndTest, AHandleThatIsNoBitmapCountsAsNoPicture) {
  WizTrackWnd& strip = Make(L"Photo Tool", L"Version 6.2 Build 1");
  strip.SetPicture(SolidBitmap(100, 80, kRed));
  ASSERT_EQ(PlaceInParent(strip.Window()).bottom, 82);
  // A brush where a bitmap belongs (the strip owns and deletes it).
  strip.SetPicture(UniqueBitmap(reinterpret_cast<HBITMAP>(::CreateSolidBrush(kRed))));
  EXPECT_EQ(PlaceInParent(strip.Window()).bottom, 59);
  EXPECT_EQ(Painted(strip.Window()).At(kParentWidth - 1, 30), kWhite);
  strip.SetPicture(UniqueBitmap());
  EXPECT_EQ(PlaceInParent(strip.Window()).bottom, 59);
}

TEST_F(WizTrackWndTest, TheStripGoesWithItsParent) {
  WizTrackWnd& strip = Make(L"Photo Tool", L"Version 6.2 Build 1");
  ASSERT_NE(strip.Window(), nullptr);
  ::DestroyWindow(parent_);
  parent_ = nullptr;
  EXPECT_EQ(strip.Window(), nullptr);
  strip_.reset();  // nothing left to destroy
}

// A 24-bit bitmap file of one colour.
std::wstring WriteBitmapFile(const std::wstring& name, int width, int height) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + name;
  const int rowSize = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(rowSize * height);
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  std::string pixels(static_cast<size_t>(rowSize * height), '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * rowSize + x * 3 + 1)] = '\xFF';  // green
  }
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return path;
}

TEST_F(DialogHostTest, TheWindowCreatesTheStripFromTheModelAndRecreatesItForEachBannerLoad) {
  const std::wstring file = WriteBitmapFile(L"zv-strip-test-banner.bmp", 120, 80);
  events.onInit = [&] {
    StripModel& strip = events.model.strip;
    strip.title = L"Photo Tool";
    strip.versionLine = L"Version 6.2 Build 1";
    strip.picture = BannerPicture::BuiltIn;
    strip.pictureLoads = 1;
  };
  Then([&] {
    HWND strip = Item(103);
    ASSERT_NE(strip, nullptr);
    RECT client{};
    ::GetClientRect(Dialog(), &client);
    const RECT place = PlaceInParent(strip);
    EXPECT_EQ(place.right, client.right);
    const UniqueBitmap builtIn = LoadBitmapResource(::GetModuleHandleW(nullptr), kBuiltInBannerId);
    const std::optional<SIZE> size = BitmapDimensions(builtIn.get());
    ASSERT_TRUE(size.has_value()) << "bitmap 130 is linked in";
    EXPECT_GE(size->cy, 59);
    EXPECT_EQ(place.bottom, size->cy + 2);
    EXPECT_NE(Painted(strip).At(client.right - 1, 10), kWhite) << "the built-in picture on the right";

    // The same load count: nothing is re-created.
    events.host->Render();
    EXPECT_EQ(Item(103), strip);

    events.model.strip.picture = BannerPicture::File;
    events.model.strip.pictureFile = file;
    events.model.strip.pictureLoads = 2;
    events.host->Render();
    HWND again = Item(103);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PlaceInParent(again).bottom, 82);
    EXPECT_EQ(Painted(again).At(client.right - 120, 40), RGB(0, 255, 0));

    // A file that has gone by the time it is loaded: no picture.
    events.model.strip.pictureFile = file + L".missing";
    events.model.strip.pictureLoads = 3;
    events.host->Render();
    EXPECT_EQ(PlaceInParent(Item(103)).bottom, 59);
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
  ::DeleteFileW(file.c_str());
}

}  // namespace
}  // namespace zv::win32::testing
