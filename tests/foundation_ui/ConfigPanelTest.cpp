/*
 * Tests TConfigPanel, which shows a settings object's published properties in its list view and
 * takes the list's height. TPanelSettings publishes three properties through DefineProperties.
 * Each test names the ones to show with GetRTTINames before calling ShowConfig, and the grid lists
 * them in that order, with their values in column 1. View refreshes the cells from the object. A
 * data change reported by the grid reaches the panel's OnChange with the panel as sender.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "foundation/RTTIPersistent.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewRTTI.h"

namespace p2 {
namespace {

class TPanelSettings : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TPanelSettings, TRTTIPersistentIni)
  int Interval = 4;
  std::string Name = "eye";
  bool Enabled = true;
};

// Calls the base first so inherited properties stay published, then adds the three fields by name.
void TPanelSettings::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Interval", &TPanelSettings::Interval);
  b.String("Name", &TPanelSettings::Name);
  b.Boolean("Enabled", &TPanelSettings::Enabled);
}

TEST(ConfigPanel, SizedToItsGridAndShowsTheValues) {
  TConfigPanel panel;
  panel.resize(300, 500);
  TPanelSettings settings;
  // Only named properties are listed, so ItemCount is 2 although three are published.
  panel.ListView()->GetRTTINames("Interval");
  panel.ListView()->GetRTTINames("Name");
  panel.ShowConfig(&settings);
  EXPECT_EQ(panel.Config(), &settings);
  EXPECT_EQ(panel.height(), panel.ListView()->GetViewHeight());
  EXPECT_EQ(panel.ListView()->height(), panel.height());
  EXPECT_EQ(panel.ListView()->ColumnWidth(0), 100);
  EXPECT_EQ(panel.ListView()->ItemCount(), 2);
  EXPECT_EQ(panel.ListView()->Cells(1, 0), "4");
  // View re-reads the object, so the cell then shows 9.
  settings.Interval = 9;
  panel.View();
  EXPECT_EQ(panel.ListView()->Cells(1, 0), "9");
}

TEST(ConfigPanel, ALayoutGivesThePanelTheHeightOfItsRows) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* panel = new TConfigPanel(&page);
  layout->addWidget(panel);
  layout->addStretch();
  TPanelSettings settings;
  panel->ListView()->GetRTTINames("Interval");
  panel->ListView()->GetRTTINames("Name");
  panel->ListView()->GetRTTINames("Enabled");
  panel->ShowConfig(&settings);
  page.resize(300, 500);
  page.show();
  QApplication::processEvents();
  EXPECT_EQ(panel->height(), panel->ListView()->GetViewHeight());
  // Inside a layout with a stretch below it, the panel still takes the grid's view height, which
  // for three rows exceeds 3 x 20 pixels.
  EXPECT_GT(panel->height(), 3 * 20);
}

TEST(ConfigPanel, GridChangesReachTheOwner) {
  TConfigPanel panel;
  int changes = 0;
  TConfigPanel* sender = nullptr;
  panel.OnChange = [&](TConfigPanel* s) {
    ++changes;
    sender = s;
  };
  // The panel hooks the grid's OnDataChange; calling it directly stands in for an edit in the
  // grid.
  ASSERT_TRUE(panel.ListView()->OnDataChange);
  panel.ListView()->OnDataChange(panel.ListView());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sender, &panel);
}

}  // namespace
}  // namespace p2
