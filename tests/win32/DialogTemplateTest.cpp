// Dialog template 103 as the resource script builds it, and the window the
// host creates from it, at the start or late: controls, bold labels, icons.
#include "DialogHostFixture.h"  // first: keeps windows.h from renaming interface methods

#include <cstring>
#include <cwctype>

namespace zv::win32::testing {
namespace {

// Dialog template 103 read back from the resource of this program.
struct TemplateItem {
  int32_t id = 0;
  std::wstring windowClass;  // upper case
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
};
struct DialogTemplateData {
  WORD version = 0, signature = 0;
  DWORD style = 0, exStyle = 0;
  int width = 0, height = 0;
  WORD pointSize = 0;
  std::wstring typeface;
  std::vector<TemplateItem> items;
};

class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* data) : start_(data), at_(data) {}
  template <typename T>
  T Read() {
    T value;
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // A name or an ordinal (0xFFFF followed by the number).
  std::wstring NameOrOrdinal() {
    const WORD first = Read<WORD>();
    if (first == 0xFFFF) return L"#" + std::to_wstring(Read<WORD>());
    std::wstring text;
    for (WORD c = first; c != 0; c = Read<WORD>()) text.push_back(static_cast<wchar_t>(c));
    return text;
  }
  void AlignDword() {
    while ((at_ - start_) % 4 != 0) ++at_;
  }
  void Skip(size_t bytes) { at_ += bytes; }

 private:
  const BYTE* start_;
  const BYTE* at_;
};

// Upper case, with the predefined classes by name whether the template names
// them or gives their ordinal.
std::wstring ClassName(std::wstring name) {
  if (name == L"#128") return L"BUTTON";
  if (name == L"#130") return L"STATIC";
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  return name;
}

DialogTemplateData ReadDialogTemplate(int32_t id) {
  DialogTemplateData dialog;
  HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  if (!found) return dialog;
  TemplateReader reader(static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, found))));
  dialog.version = reader.Read<WORD>();
  dialog.signature = reader.Read<WORD>();
  reader.Read<DWORD>();  // help id
  dialog.exStyle = reader.Read<DWORD>();
  dialog.style = reader.Read<DWORD>();
  const WORD count = reader.Read<WORD>();
  reader.Read<short>();
  reader.Read<short>();
  dialog.width = reader.Read<short>();
  dialog.height = reader.Read<short>();
  reader.NameOrOrdinal();  // menu
  reader.NameOrOrdinal();  // class
  reader.NameOrOrdinal();  // caption
  dialog.pointSize = reader.Read<WORD>();
  reader.Read<WORD>();  // weight
  reader.Read<BYTE>();  // italic
  reader.Read<BYTE>();  // character set
  dialog.typeface = reader.NameOrOrdinal();
  for (WORD i = 0; i < count; ++i) {
    reader.AlignDword();
    TemplateItem item;
    reader.Read<DWORD>();  // help id
    item.exStyle = reader.Read<DWORD>();
    item.style = reader.Read<DWORD>();
    item.x = reader.Read<short>();
    item.y = reader.Read<short>();
    item.width = reader.Read<short>();
    item.height = reader.Read<short>();
    item.id = static_cast<int32_t>(reader.Read<DWORD>());
    item.windowClass = ClassName(reader.NameOrOrdinal());
    reader.NameOrOrdinal();  // text
    reader.Skip(reader.Read<WORD>());
    dialog.items.push_back(item);
  }
  return dialog;
}

TEST(DialogTemplateTest, Template103HoldsEveryControlWithItsKindPlaceAndStyle) {
  const DWORD child = WS_CHILD;
  const DWORD shown = WS_CHILD | WS_VISIBLE;
  const std::wstring button = L"BUTTON";
  const std::wstring staticText = L"STATIC";
  // In template order, which is also the tab order.
  const std::vector<TemplateItem> expected = {
      {kIdMessageText, staticText, shown | SS_LEFTNOWORDWRAP, 0, 10, 55, 346, 25},
      {kIdProgressBar, L"MSCTLS_PROGRESS32", child | PBS_SMOOTH | WS_BORDER, 0, 10, 82, 346, 14},
      {kIdDownloadProgress, staticText, child | SS_RIGHT, 0, 104, 96, 252, 8},
      {kIdLinkChanges, staticText, child | SS_LEFT, 0, 104, 95, 28, 8},
      {kIdServerVersionText, staticText, child | SS_LEFT, 0, 10, 84, 86, 9},
      {kIdServerVersion, staticText, child | SS_LEFT, 0, 104, 84, 240, 9},
      {kIdLinkMajorUpgrade, staticText, child | SS_LEFT, 0, 104, 148, 233, 8},
      {kIdUpgradeHintGroup, button, child | BS_GROUPBOX, 0, 4, 116, 352, 46},
      {kIdImportantHint, staticText, child | SS_LEFT, 0, 10, 128, 86, 8},
      {kIdMajorUpgradeText, staticText, child | SS_LEFTNOWORDWRAP, 0, 104, 128, 235, 20},
      {kIdUnusedMajorUpgradeLink, staticText, child | SS_LEFT, 0, 104, 128, 233, 8},
      {kIdLinkMajorUpgradePopup, staticText, child | SS_LEFT, 0, 104, 92, 233, 8},
      {kIdInstallNowRadio, button, child | BS_AUTORADIOBUTTON | WS_TABSTOP, 0, 104, 112, 202, 14},
      {kIdRemindMeLaterRadio, button, child | BS_AUTORADIOBUTTON | WS_TABSTOP, 0, 104, 125, 202, 14},
      {kIdDontShowAgainRadio, button, child | BS_AUTORADIOBUTTON | WS_TABSTOP, 0, 104, 138, 202, 14},
      {kIdDontShowAgain, button, child | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 10, 168, 175, 12},
      {kIdUpdateNowButton, button, shown | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 255, 166, 48, 14},
      {kIdContinueButton, button, shown | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 308, 166, 48, 14},
      {kIdCloseButton, button, shown | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 308, 166, 48, 14},
  };
  const DialogTemplateData dialog = ReadDialogTemplate(kDialogTemplateId);
  EXPECT_EQ(dialog.version, 1);  // extended template
  EXPECT_EQ(dialog.signature, 0xFFFF);
  EXPECT_EQ(dialog.style, DWORD(DS_SETFONT | DS_MODALFRAME | DS_CENTER | DS_SHELLFONT | WS_POPUP | WS_VISIBLE |
                                WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(dialog.exStyle, DWORD(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
  EXPECT_EQ(dialog.width, 360);
  EXPECT_EQ(dialog.height, 184);
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.typeface, L"MS Shell Dlg");
  ASSERT_EQ(dialog.items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TemplateItem& want = expected[i];
    const TemplateItem& got = dialog.items[i];
    SCOPED_TRACE(want.id);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.windowClass, want.windowClass);
    EXPECT_EQ(got.style, want.style) << std::hex << got.style << " " << want.style;
    EXPECT_EQ(got.exStyle, 0u);
    EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
              std::vector<int>({want.x, want.y, want.width, want.height}));
  }
}

// Whether the window is created at the start or only when a silent run is shown.
TEST_P(DialogHostRunTest, WindowHasEveryControlBoldLabelsAndTheIcon) {
  if (!Shown()) ShowInFirstStep();
  Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    const HWND dialog = Dialog();
    for (const auto& [id, state] : events.model.Controls()) {
      SCOPED_TRACE(id);
      const HWND control = Item(id);
      ASSERT_NE(control, nullptr);
      // The model's initial state is the template's.
      EXPECT_EQ(Visible(control), state.visible);
      EXPECT_EQ(::IsWindowEnabled(control) != FALSE, state.enabled);
    }
    wchar_t windowClass[64] = {};
    ::GetClassNameW(Item(kIdProgressBar), windowClass, 64);
    EXPECT_EQ(std::wstring(windowClass), PROGRESS_CLASSW);
    EXPECT_EQ(FontWeight(Item(kIdServerVersion)), FW_BOLD);
    EXPECT_EQ(FontWeight(Item(kIdImportantHint)), FW_BOLD);
    EXPECT_LT(FontWeight(Item(kIdMessageText)), FW_BOLD);
    EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(::SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0), 0);
    events.host->EndDialog(0);
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace zv::win32::testing
