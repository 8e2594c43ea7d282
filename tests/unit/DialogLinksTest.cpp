// The dialog's hyperlinks: which state shows which link with the answer's
// addresses, and what activating one does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"

namespace zv {
namespace {

class DialogLinks : public DialogFixture {
 protected:
  void WithLinks() {
    check->mAnswer.ChangesLink = L"https://zv.example/changes";
    check->mAnswer.UpgradeLink = L"https://zv.example/upgrade";
  }
  static constexpr int32_t kHint[] = {kIdUpgradeHintGroup, kIdImportantHint, kIdMajorUpgradeText};
};

// Per state and answer: which links are shown, and with which address.
TEST_F(DialogLinks, EachStateShowsTheLinksTheAnswerCarries) {
  struct Row {
    const char* label;
    int32_t state;
    bool links;                  // the answer carries both addresses
    std::vector<int32_t> shown;  // of the three links and the hint
  };
  const std::vector<Row> rows = {
      {"offer with links", UPDATE_AVAILABLE, true, {kIdLinkChanges, kIdLinkMajorUpgrade, kIdUpgradeHintGroup}},
      {"offer without links", UPDATE_AVAILABLE, false, {}},
      {"current with links", NO_UPDATE_NECESSARY, true, {kIdLinkMajorUpgrade, kIdUpgradeHintGroup}},
      {"current without links", NO_UPDATE_NECESSARY, false, {}},
      {"upgrade offer with links", MAJOR_UPGRADE_OFFER, true, {kIdLinkMajorUpgradePopup}},
      {"upgrade offer without links", MAJOR_UPGRADE_OFFER, false, {}},
      {"connection failed with links", CONNECTION_FAILED, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    check->mAnswer = ServerAnswer();
    if (row.links) WithLinks();
    Make().OnInitDialog();
    dialog->SetDialogState(row.state);
    for (int32_t id : {kIdLinkChanges, kIdLinkMajorUpgrade, kIdLinkMajorUpgradePopup, kIdUpgradeHintGroup}) {
      const bool expected = std::find(row.shown.begin(), row.shown.end(), id) != row.shown.end();
      EXPECT_EQ(Control(id).visible, expected) << id;
    }
    for (int32_t id : kHint) EXPECT_EQ(Control(id).visible, Control(kIdUpgradeHintGroup).visible) << id;
    if (Control(kIdLinkChanges).visible) {
      EXPECT_EQ(Control(kIdLinkChanges).linkUrl, L"https://zv.example/changes");
    }
    for (int32_t id : {kIdLinkMajorUpgrade, kIdLinkMajorUpgradePopup}) {
      if (Control(id).visible) {
        EXPECT_EQ(Control(id).linkUrl, L"https://zv.example/upgrade") << id;
      }
    }
  }
}

TEST_F(DialogLinks, TheUpgradeLinkTextIsTheAnswersOrTheDefault) {
  WithLinks();
  Make().OnInitDialog();
  dialog->SetDialogState(UPDATE_AVAILABLE);
  EXPECT_EQ(Control(kIdLinkChanges).text, L"Show changes in the new version");
  EXPECT_EQ(Control(kIdLinkMajorUpgrade).text, L"More information about the upgrade");

  check->mAnswer.UpgradeLinkText = L"Neu: Photo Tool 7";
  Make().OnInitDialog();
  dialog->SetDialogState(MAJOR_UPGRADE_OFFER);
  EXPECT_EQ(Control(kIdLinkMajorUpgradePopup).text, L"Neu: Photo Tool 7");
  dialog->SetDialogState(NO_UPDATE_NECESSARY);
  EXPECT_EQ(Control(kIdLinkMajorUpgrade).text, L"Neu: Photo Tool 7");
  // The hand-off hides the changes link; leaving the offer hides its link.
  EXPECT_FALSE(Control(kIdLinkMajorUpgradePopup).visible);
  dialog->SetDialogState(UPDATE_AVAILABLE);
  dialog->SetDialogState(UPDATE_IN_PROGRESS);
  EXPECT_FALSE(Control(kIdLinkChanges).visible);
}

// A link that opened turns visited and stays so; a refused or failed one
// does not; a hidden link or another control opens nothing.
TEST_F(DialogLinks, ActivatingALinkOpensItAndMarksItVisitedOnlyOnSuccess) {
  WithLinks();
  Make().OnInitDialog();
  dialog->SetDialogState(UPDATE_AVAILABLE);

  fake.shell.openResult = 2;  // no browser at all
  dialog->OnLinkActivated(kIdLinkChanges);
  EXPECT_FALSE(Control(kIdLinkChanges).visited);
  ASSERT_EQ(fake.shell.alerts.size(), 1u);
  EXPECT_EQ(fake.shell.alerts[0].first, dialog->Model().title);

  fake.shell.openResult = 42;
  dialog->OnLinkActivated(kIdLinkChanges);
  EXPECT_TRUE(Control(kIdLinkChanges).visited);
  EXPECT_FALSE(Control(kIdLinkMajorUpgrade).visited);
  EXPECT_EQ(fake.shell.opened.back().first, L"https://zv.example/changes");

  fake.shell.openResult = 2;
  dialog->OnLinkActivated(kIdLinkChanges);
  EXPECT_TRUE(Control(kIdLinkChanges).visited) << "visited for the dialog's life";

  const size_t opens = fake.shell.opened.size();
  dialog->OnLinkActivated(kIdLinkMajorUpgradePopup);  // hidden in this state
  dialog->OnLinkActivated(kIdUpdateNowButton);        // not a link
  EXPECT_EQ(fake.shell.opened.size(), opens);
  EXPECT_FALSE(Control(kIdLinkMajorUpgradePopup).visited);
}

TEST_F(DialogLinks, ALinkTheAnswerGaveThatIsNotAWebAddressOpensNothing) {
  check->mAnswer.ChangesLink = L"file:///C:/Windows/System32/cmd.exe";
  Make().OnInitDialog();
  dialog->SetDialogState(UPDATE_AVAILABLE);
  ASSERT_TRUE(Control(kIdLinkChanges).visible);
  dialog->OnLinkActivated(kIdLinkChanges);
  EXPECT_TRUE(fake.shell.Untouched());
  EXPECT_FALSE(Control(kIdLinkChanges).visited);
  ASSERT_EQ(fake.shell.alerts.size(), 1u);
  EXPECT_EQ(fake.shell.alerts[0].second,
            L"Can't open link:\n\nOnly web addresses (http:// or https://) are opened.");
  EXPECT_TRUE(Logged("ERR Link refused: file:///C:/Windows/System32/cmd.exe (Only web addresses (http:// or "
                     "https://) are opened.)"));
}

}  // namespace
}  // namespace zv
