/*
 * Exercises TListViewRTTI, a two-column grid of property names and values, on a TGridSettings
 * object. Its published properties cover integers, 64-bit integers, booleans, enumerations, chars,
 * floats, date-times, strings, a nested object, a getter/setter pair and an unsupported kind. The
 * fixture declares each row from kRows with a caption, colour and editor id, fills the choice
 * lists, loads the object and shows the grid, while FakeDialogs answers the colour, font, file and
 * folder pickers with fixed values. Tests read and write text through Propertys() and open editors
 * with Open(). They check what reaches the object, the cells and the OnChange and OnDataChange
 * callbacks.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "foundation/NumberText.h"
#include "foundation/ui/CellDialogService.h"
#include "foundation/ui/ListViewEditPluginDialog.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ListViewRTTI.h"

using namespace p2;

namespace {

// Nested published object; the tests expect its Depth to stay 1 whatever text is set on Child.
class TGridChild : public TRTTIPersistent {
 public:
  P2_PUBLISHED(TGridChild, TRTTIPersistent)
  int32_t Depth = 1;
};
void TGridChild::DefineProperties(TClassBuilder& b) { b.Integer("Depth", &TGridChild::Depth); }

class TGridSettings : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TGridSettings, TRTTIPersistentIni)
  int32_t Count = 3;
  int64_t Big = 5000000000;
  bool Enabled = true;
  int32_t Mode = 1;
  char Letter = 'x';
  double Scale = 1.5;
  double When = 0;
  std::string Name = "abc";
  TGridChild Child;
  int32_t Loop = 1;
  int32_t Fade = 2;
  int32_t Kind = 20;
  std::string Pick = "Beta";
  int32_t Color = 255;
  std::string FontName = "IPAGothic";
  std::string File = "/tmp/a/b.txt";
  std::string Folder = "/tmp/a";
  std::string Tree = "/tmp/";
  std::string Secret = "hidden";
  std::string Fixed = "read only";
  // Counts SetCounted calls, so a test can prove that one commit writes the object exactly once.
  int writes = 0;

  int32_t GetCounted() const { return FCounted; }
  void SetCounted(int32_t value) {
    FCounted = value;
    ++writes;
  }

 private:
  int32_t FCounted = 7;
};

// Other registers a property of a kind the grid cannot read, so its text comes back empty.
void TGridSettings::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Count", &TGridSettings::Count);
  b.Integer("Big", &TGridSettings::Big);
  b.Boolean("Enabled", &TGridSettings::Enabled);
  b.Enumeration("Mode", &TGridSettings::Mode, {"mdA", "mdB", "mdC"});
  b.Char("Letter", &TGridSettings::Letter);
  b.Float("Scale", &TGridSettings::Scale);
  b.DateTime("When", &TGridSettings::When);
  b.String("Name", &TGridSettings::Name);
  b.Object("Child", &TGridSettings::Child);
  b.Integer("Loop", &TGridSettings::Loop);
  b.Integer("Fade", &TGridSettings::Fade);
  b.Integer("Kind", &TGridSettings::Kind);
  b.String("Pick", &TGridSettings::Pick);
  b.Integer("Color", &TGridSettings::Color);
  b.String("FontName", &TGridSettings::FontName);
  b.String("File", &TGridSettings::File);
  b.String("Folder", &TGridSettings::Folder);
  b.String("Tree", &TGridSettings::Tree);
  b.String("Secret", &TGridSettings::Secret);
  b.String("Fixed", &TGridSettings::Fixed);
  // Counted is reached only through its getter and setter, so every write through the grid is seen
  // in writes.
  b.IntegerProperty("Counted", &TGridSettings::GetCounted, &TGridSettings::SetCounted);
  b.Other("Unsupported");
}

// Answers every picker at once with a fixed value and returns true, as if the user had accepted,
// so dialog editors can be driven without any dialog opening.
struct FakeDialogs : TCellDialogService {
  std::string answer = "/chosen";
  bool PickColor(QWidget*, TColor, TColor& chosen) override {
    chosen = MakeColor(0, 128, 255);
    return true;
  }
  bool PickFont(QWidget*, const std::string&, std::string& chosen) override {
    chosen = "Serif";
    return true;
  }
  bool PickFile(QWidget*, const TOpenDialogOptions&, std::string& chosen) override {
    chosen = answer;
    return true;
  }
  bool PickFolder(QWidget*, const TOpenDialogOptions&, std::string& chosen) override {
    chosen = answer;
    return true;
  }
  // The grid stores this answer with a trailing slash added, which is why the dialog test expects
  // "/chosen/".
  bool PickFolderTree(QWidget*, const QPoint&, const std::string&, std::string& chosen) override {
    chosen = answer;
    return true;
  }
};

// One declared row: property name, caption, colour of the caption cell, and the editor id passed
// to AddCaption.
struct Declared {
  const char* name;
  const char* caption;
  TColor color;
  int editor;
};

// Rows as a tool declares them: every editor kind, a hidden and a read-only row.
const Declared kRows[] = {
    {"Name", "名前", MakeColor(0xA6, 0xCA, 0xF0), CellEditorId::Text},
    {"Count", "個数", MakeColor(0xA6, 0xCA, 0xF0), CellEditorId::Text},
    {"Big", "大きな数", MakeColor(0xA6, 0xCA, 0xF0), CellEditorId::Text},
    {"Enabled", "有効", clBtnFace, CellEditorId::Text},
    {"Mode", "モード", clBtnFace, CellEditorId::Text},
    {"Letter", "文字", clBtnFace, CellEditorId::Text},
    {"Scale", "拡大率", MakeColor(0xC0, 0xDC, 0xC0), CellEditorId::Text},
    {"When", "日時", MakeColor(0xC0, 0xDC, 0xC0), CellEditorId::Text},
    {"Child", "子", clBtnFace, CellEditorId::ReadOnly},
    {"Secret", "秘密", clBtnFace, CellEditorId::Hidden},
    {"Fixed", "固定", clBtnFace, CellEditorId::ReadOnly},
    {"Loop", "ループ", MakeColor(0xFF, 0xC0, 0xCB), CellEditorId::Bool},
    {"Pick", "選択", MakeColor(0xFF, 0xC0, 0xCB), CellEditorId::ComboStr},
    {"Fade", "フェード種類", MakeColor(0xFF, 0xC0, 0xCB), CellEditorId::ComboIndex},
    {"Kind", "種類", MakeColor(0xFF, 0xC0, 0xCB), CellEditorId::ComboObject},
    {"Color", "色", clBtnFace, CellEditorId::Color},
    {"FontName", "フォント", clBtnFace, CellEditorId::Font},
    {"File", "ファイル", clBtnFace, CellEditorId::File},
    {"Folder", "フォルダ", clBtnFace, CellEditorId::Folder},
    {"Tree", "フォルダ(ツリー)", clBtnFace, CellEditorId::FolderTree},
    {"Counted", "書き込み回数", clBtnFace, CellEditorId::Text},
    {"Missing", "存在しない", clBtnFace, CellEditorId::Text},
};

struct PropertyGridFixture : ::testing::Test {
  QWidget window;
  // A second widget to move the focus to when testing focus loss.
  QLineEdit* other = nullptr;
  TListViewRTTI* grid = nullptr;
  TGridSettings settings;
  // Holds the dialog service that was in place before the test; TearDown restores it.
  std::shared_ptr<TCellDialogService> previous;
  int dataChanges = 0;

  void SetUp() override {
    // Registers the cell editors; TearDown clears their instances again.
    RegisterCellEditors(ListViewEditPlugins(), true);
    previous = SetCellDialogService(std::make_shared<FakeDialogs>());
    // A fixed date-time keeps the text of When predictable.
    settings.When = EncodeDateTime({2024, 5, 6, 7, 8, 9, 0});
    window.resize(420, 640);
    grid = new TListViewRTTI(&window);
    grid->setGeometry(0, 0, 420, 600);
    other = new QLineEdit(&window);
    other->setGeometry(0, 610, 100, 20);
    for (const Declared& d : kRows) {
      // GetRTTINames returns the settings for a row name, and the same object for the same exact
      // name.
      TListViewRowItem* row = grid->GetRTTINames(d.name);
      row->AddCaption(d.caption, std::string("ヒント: ") + d.caption, d.color, d.editor);
    }
    grid->GetRTTINames("Loop")->Strings().Assign({"しない", "する"});
    grid->GetRTTINames("Pick")->Strings().Assign({"Alpha", "Beta", "Gamma"});
    grid->GetRTTINames("Fade")->Strings().Assign({"しない", "フェードイン", "フェードアウト", "フェードインアウト"});
    TRowStrings& kinds = grid->GetRTTINames("Kind")->Strings();
    // Kind's entries carry values, so choosing the first entry writes 10, and the loaded value 20
    // matches the second entry.
    kinds.Add("十", 10);
    kinds.Add("二十", 20);
    grid->LoadFromObject(&settings);
    // Column 0 is fixed at 100 pixels, and column 1 takes the rest of the viewport.
    grid->SetFixedWidth(100);
    // Hooked after loading, so dataChanges counts only the changes the tests make.
    grid->OnDataChange = [this](TListViewRTTI*) { ++dataChanges; };
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();
  }
  void TearDown() override {
    delete grid;
    ListViewEditPlugins().ClearInstances();
    SetCellDialogService(previous);
  }
  // Index of the row whose Caption equals the property name, or -1 when the row is hidden or
  // absent.
  int RowOf(const std::string& name) {
    for (int i = 0; i < grid->ItemCount(); ++i)
      if (grid->Item(i).Caption == name) return i;
    return -1;
  }
  // Selects the row, starts editing column 1 (the value column) and returns the editor widget the
  // grid created.
  QWidget* Open(const std::string& name) {
    grid->SetItemIndex(RowOf(name));
    grid->EditBegin(1);
    QApplication::processEvents();
    return grid->ComponentEdit();
  }
};

}  // namespace

TEST_F(PropertyGridFixture, ShowsDeclaredRowsInOrderWithoutHiddenOnes) {
  std::vector<std::string> shown;
  for (int i = 0; i < grid->ItemCount(); ++i) shown.push_back(grid->Item(i).Caption);
  std::vector<std::string> expected;
  for (const Declared& d : kRows)
    if (d.editor != CellEditorId::Hidden) expected.push_back(d.name);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(RowOf("Secret"), -1);
  EXPECT_EQ(grid->ColumnCount(), 2);
  EXPECT_EQ(grid->ColumnWidth(0), 100);
  // Column 1 fills exactly the viewport width left over after column 0.
  EXPECT_EQ(grid->ColumnWidth(0) + grid->ColumnWidth(1), grid->Viewport()->width());
  EXPECT_EQ(grid->ReportView()->model()->headerData(0, Qt::Horizontal).toString(), "名称");
  EXPECT_EQ(grid->ReportView()->model()->headerData(1, Qt::Horizontal).toString(), "値");
}

TEST_F(PropertyGridFixture, RowsAreFoundByExactName) {
  EXPECT_EQ(grid->GetRTTINames("Name"), grid->GetRTTINames("Name"));
  // Row lookup is case-sensitive: "name" gives a different row from "Name".
  EXPECT_NE(grid->GetRTTINames("name"), grid->GetRTTINames("Name"));
}

TEST_F(PropertyGridFixture, ValuesAsText) {
  TRTTIPropertyList& p = grid->Propertys();
  struct Case {
    const char* name;
    std::string text;
  };
  // GetValue finds "big" despite the case, unlike row lookup. Missing and the unsupported kind
  // read as empty, and the nested object reads as its class name.
  for (const Case& c : {Case{"Count", "3"}, Case{"big", "5000000000"}, Case{"Enabled", "True"}, Case{"Mode", "mdB"},
                        Case{"Letter", "x"}, Case{"Scale", "1.5"}, Case{"Name", "abc"}, Case{"Child", "TGridChild"},
                        Case{"When", FormatDateTimeIso(settings.When)}, Case{"Missing", ""}, Case{"Unsupported", ""}}) {
    EXPECT_EQ(p.GetValue(c.name), c.text) << c.name;
  }
}

TEST_F(PropertyGridFixture, SettingValuesFromText) {
  TRTTIPropertyList& p = grid->Propertys();
  struct Case {
    const char* name;
    const char* text;
    std::string after;
  };
  // The cases run in order, each starting from the value the one before left. Booleans accept true
  // or 1 and read any other text as False. Mode accepts a name in any case or an index, and 9
  // leaves mdA. Non-numbers become 0. An empty Letter keeps x, and yz keeps only y. Name keeps its
  // spaces and =. Child ignores text. When gains milliseconds.
  const Case cases[] = {
      {"Enabled", "False", "False"},
      {"Enabled", "true", "True"},
      {"Enabled", "0", "False"},
      {"Enabled", "1", "True"},
      {"Enabled", "junk", "False"},
      {"Mode", "mdC", "mdC"},
      {"Mode", "0", "mdA"},
      {"Mode", "9", "mdA"},
      {"Mode", "MDB", "mdB"},
      {"Count", "42", "42"},
      {"Count", "abc", "0"},
      {"Big", "6000000000", "6000000000"},
      {"Scale", "2.25", "2.25"},
      {"Scale", "x", "0"},
      {"Letter", "", "x"},
      {"Letter", "yz", "y"},
      {"Name", " a=b ", " a=b "},
      {"Child", "anything", "TGridChild"},
      {"When", "2020-01-02T03:04:05", "2020-01-02T03:04:05.000"},
  };
  for (const Case& c : cases) {
    p.SetValue(c.name, c.text);
    EXPECT_EQ(p.GetValue(c.name), c.after) << c.name << " <- " << c.text;
  }
  // Setting text on Child left the nested object's own field untouched.
  EXPECT_EQ(settings.Child.Depth, 1);
}

TEST_F(PropertyGridFixture, ReturnWithoutAChangeKeepsEveryValue) {
  // Each editor starts on GetValue's text, and Return on unchanged text leaves that text as it
  // was, including the 64-bit Big and the setter-backed Counted.
  for (const char* name : {"Name", "Count", "Big", "Enabled", "Mode", "Letter", "Scale", "When", "Counted"}) {
    const std::string before = grid->Propertys().GetValue(name);
    auto* edit = qobject_cast<QLineEdit*>(Open(name));
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->text().toStdString(), before);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid->Propertys().GetValue(name), before) << name;
  }
}

TEST_F(PropertyGridFixture, ACommitWritesTheObjectOnce) {
  int changes = 0;
  // OnChange receives the committed text, value column 1 and the row index.
  grid->OnChange = [&](TListViewEdit*, const std::string& text, int column, int index) {
    ++changes;
    EXPECT_EQ(text, "12");
    EXPECT_EQ(column, 1);
    EXPECT_EQ(index, RowOf("Counted"));
  };
  auto* edit = qobject_cast<QLineEdit*>(Open("Counted"));
  ASSERT_NE(edit, nullptr);
  edit->setText("12");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(settings.GetCounted(), 12);
  // One Return calls the setter once and fires OnChange and OnDataChange once each. It also ends
  // the edit and shows the new text in the cell.
  EXPECT_EQ(settings.writes, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dataChanges, 1);
  EXPECT_FALSE(grid->Edited());
  EXPECT_EQ(grid->Cells(1, RowOf("Counted")), "12");
}

TEST_F(PropertyGridFixture, EscapeAndFocusLossWriteNothing) {
  auto* edit = qobject_cast<QLineEdit*>(Open("Name"));
  edit->setText("changed");
  // Escape ends the edit without writing.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(grid->Edited());
  edit = qobject_cast<QLineEdit*>(Open("Name"));
  edit->setText("changed");
  // Moving the focus to the other widget also ends the edit without writing, and the focus stays
  // there.
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(grid->Edited());
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(settings.Name, "abc");
  EXPECT_EQ(dataChanges, 0);
}

TEST_F(PropertyGridFixture, ChoiceEditorsWriteTheirValues) {
  struct Case {
    const char* name;
    int choice;
    std::function<bool(const TGridSettings&)> check;
  };
  const Case cases[] = {
      {"Loop", 0, [](const TGridSettings& s) { return s.Loop == 0; }},
      {"Pick", 2, [](const TGridSettings& s) { return s.Pick == "Gamma"; }},
      {"Fade", 3, [](const TGridSettings& s) { return s.Fade == 3; }},
      {"Kind", 0, [](const TGridSettings& s) { return s.Kind == 10; }},
  };
  for (const Case& c : cases) {
    auto* combo = qobject_cast<QComboBox*>(Open(c.name));
    ASSERT_NE(combo, nullptr) << c.name;
    // Emitting activated acts as a user's choice. Loop and Fade store the index, Pick stores the
    // chosen string, and Kind stores the value of its first entry, 10.
    emit combo->activated(c.choice);
    QApplication::processEvents();
    EXPECT_TRUE(c.check(settings)) << c.name;
  }
  // One data change per choice, four in all.
  EXPECT_EQ(dataChanges, 4);
}

TEST_F(PropertyGridFixture, DialogEditorsWriteTheirChoices) {
  for (const char* name : {"Color", "FontName", "File", "Folder", "Tree"}) {
    auto* frame = qobject_cast<TFrameListViewEditPluginDialog*>(Open(name));
    ASSERT_NE(frame, nullptr) << name;
    // Clicking the dialog button calls FakeDialogs, and its answer is written to the property.
    frame->btnDialog->click();
    QApplication::processEvents();
  }
  EXPECT_EQ(settings.Color, MakeColor(0, 128, 255));
  EXPECT_EQ(settings.FontName, "Serif");
  EXPECT_EQ(settings.File, "/chosen");
  EXPECT_EQ(settings.Folder, "/chosen");
  EXPECT_EQ(settings.Tree, "/chosen/");
  EXPECT_EQ(dataChanges, 5);
}

TEST_F(PropertyGridFixture, BoolEditorOnABooleanPropertyStartsOnItsValue) {
  // A Bool editor on a bool property: the value True selects index 1, and choosing 0 writes false.
  grid->GetRTTINames("Enabled")->EditType = CellEditorId::Bool;
  auto* combo = qobject_cast<QComboBox*>(Open("Enabled"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), 1);
  emit combo->activated(0);
  EXPECT_FALSE(settings.Enabled);
}

TEST_F(PropertyGridFixture, AScrollCancelsAnOpenEdit) {
  // Shrinking the grid to 200 pixels high makes the rows overflow, so the vertical scroll bar gets
  // a range.
  grid->resize(420, 200);
  QApplication::processEvents();
  auto* combo = qobject_cast<QComboBox*>(Open("Fade"));
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(grid->Edited());
  QScrollBar* bar = grid->ReportView()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // Moving the scroll bar one step cancels the open combo edit: Fade keeps 2 and no data change
  // fires.
  bar->setValue(bar->value() + 1);
  QApplication::processEvents();
  EXPECT_FALSE(grid->Edited());
  EXPECT_EQ(settings.Fade, 2);
  EXPECT_EQ(dataChanges, 0);

  auto* edit = qobject_cast<QLineEdit*>(Open("Name"));
  edit->setText("zzz");
  // One wheel notch down on the viewport cancels the text edit the same way, and Name stays abc.
  QWheelEvent wheel(QPointF(10, 10), grid->Viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid->Viewport(), &wheel);
  QApplication::processEvents();
  EXPECT_FALSE(grid->Edited());
  EXPECT_EQ(settings.Name, "abc");
}

TEST_F(PropertyGridFixture, DoubleClickOpensOnlyTheValueColumn) {
  const int row = RowOf("Name");
  const QRect r = grid->ItemRect(row);
  // x = 20 lies in column 0, which is 100 wide. The click selects the row, and the double-click
  // there opens no editor.
  QTest::mouseClick(grid->Viewport(), Qt::LeftButton, {}, QPoint(20, r.center().y()));
  QTest::mouseDClick(grid->Viewport(), Qt::LeftButton, {}, QPoint(20, r.center().y()));
  EXPECT_FALSE(grid->Edited());
  EXPECT_EQ(grid->ComponentEdit(), nullptr);
  // x = 200 lies in the value column, so a line edit opens there, aligned with column 1's left
  // edge.
  QTest::mouseDClick(grid->Viewport(), Qt::LeftButton, {}, QPoint(200, r.center().y()));
  EXPECT_TRUE(grid->Edited());
  ASSERT_NE(qobject_cast<QLineEdit*>(grid->ComponentEdit()), nullptr);
  EXPECT_EQ(grid->ComponentEdit()->geometry().left(), grid->ColumnLeft(1));
}

TEST_F(PropertyGridFixture, ReturnKeyOpensTheValueEditorAndReadOnlyRowsShowNothing) {
  grid->SetItemIndex(RowOf("Fixed"));
  grid->setFocus();
  // Return on a read-only row enters the edited state but creates no editor widget.
  QTest::keyClick(grid->ReportView(), Qt::Key_Return);
  EXPECT_TRUE(grid->Edited());
  EXPECT_EQ(grid->ComponentEdit(), nullptr);
  grid->SetItemIndex(RowOf("Name"));
  QTest::keyClick(grid->ReportView(), Qt::Key_Return);
  EXPECT_NE(qobject_cast<QLineEdit*>(grid->ComponentEdit()), nullptr);
}

TEST_F(PropertyGridFixture, MissingPropertyShowsEmptyAndIgnoresEdits) {
  // A declared row with no property still gets a line edit, which starts empty, and committing it
  // stores nothing.
  auto* edit = qobject_cast<QLineEdit*>(Open("Missing"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "");
  edit->setText("x");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(grid->Propertys().GetValue("Missing"), "");
}

TEST_F(PropertyGridFixture, ReloadKeepsDeclaredRowsClearForgetsThem) {
  TGridSettings another;
  another.Name = "other";
  // Reloading from another object keeps the declared rows and shows the new object's values.
  grid->LoadFromObject(&another);
  EXPECT_EQ(grid->Cells(1, RowOf("Name")), "other");
  // Clear drops the rows and their settings but keeps both columns.
  grid->Clear();
  EXPECT_EQ(grid->ItemCount(), 0);
  EXPECT_EQ(grid->RowSettings().Count(), 0);
  EXPECT_EQ(grid->ColumnCount(), 2);
}

TEST_F(PropertyGridFixture, PaintsEveryRowIncludingUnregisteredEditors) {
  grid->GetRTTINames("Tree")->EditType = 40;
  // Reloads so the Tree row is painted with the changed editor id.
  grid->LoadFromObject(&settings);
  QApplication::processEvents();
  const QImage image = grid->Viewport()->grab().toImage();
  const auto rowRect = [&](const char* name) {
    const int row = RowOf(name);
    EXPECT_GE(row, 0) << name;
    return grid->ItemRect(row);
  };
  // The caption cell in the row's own colour.
  const QRect name = rowRect("Name");
  // Sampled 10 pixels left of the caption column's right edge and 3 pixels below the row's top.
  EXPECT_EQ(image.pixelColor(grid->ColumnWidth(0) - 10, name.top() + 3), QColor(0xA6, 0xCA, 0xF0));
  const QRect scale = rowRect("Scale");
  EXPECT_EQ(image.pixelColor(grid->ColumnWidth(0) - 10, scale.top() + 3), QColor(0xC0, 0xDC, 0xC0));
  // The colour row's swatch in the value's colour (255: red).
  const QRect colour = rowRect("Color");
  const int valueLeft = grid->ColumnLeft(1) + 5;
  EXPECT_EQ(image.pixelColor(valueLeft + 12, colour.top() + 9), QColor(Qt::red));
  // A row whose editor this program lacks still shows its value text.
  const QRect tree = rowRect("Tree");
  int ink = 0;
  for (int y = tree.top() + 1; y < tree.bottom(); ++y)
    for (int x = valueLeft; x < valueLeft + 60; ++x) ink += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
  EXPECT_GT(ink, 10);
}
