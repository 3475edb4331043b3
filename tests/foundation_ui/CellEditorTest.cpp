/*
 * Drives the list view cell editors inside a live, shown widget. Each test registers the editors
 * and installs FakeDialogs as the dialog service. It then begins an edit of an editor id on a row
 * and presses keys, activates entries or moves the focus, recording each committed text and
 * counting cancellations. Begin goes through the shared plugin registry, which fills component
 * with the control the editor shows. TearDown clears the registry's instances and puts the
 * previous dialog service back. Further tests cover the registry's numbering, a grid that finds
 * the editors on its own, the drawn text of a boolean column and the display helpers.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "foundation/ui/CellDialogService.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListViewEdit.h"
#include "foundation/ui/ListViewEditPluginDialog.h"
#include "foundation/ui/ListViewEditPluginLib.h"

using namespace p2;

namespace {

// Answers every dialog from a script instead of opening a window.
struct FakeDialogs : TCellDialogService {
  // When false, every Pick call returns false and leaves chosen untouched, as a cancelled dialog
  // would.
  bool confirm = true;
  // Text handed back by the font, file, folder and folder-tree pickers when confirm is true.
  std::string answer;
  // Returned by PickColor in place of answer.
  TColor colorAnswer = 0;
  // Options of the last file or folder pick, so a test can check where the dialog starts.
  TOpenDialogOptions seen;
  // Initial value of the last color, font or folder-tree pick; a color is stored as its decimal
  // number.
  std::string seenInitial;
  // When set, Answer moves the focus here and processes events before replying, so the editor sees
  // its focus leave while a dialog is open.
  QWidget* stealFocusTo = nullptr;  // a dialog window taking the focus
  // Counts every pick, confirmed or not.
  int calls = 0;

  // Shared reply of every picker. It counts the call, performs the focus theft if one is set, and
  // copies answer into chosen only when confirm is set.
  bool Answer(std::string& chosen) {
    ++calls;
    if (stealFocusTo) {
      stealFocusTo->setFocus();
      QApplication::processEvents();
    }
    if (confirm) chosen = answer;
    return confirm;
  }
  // Goes through Answer with a throwaway string so that confirm and focus theft still apply, then
  // returns colorAnswer.
  bool PickColor(QWidget*, TColor initial, TColor& chosen) override {
    seenInitial = std::to_string(initial);
    std::string unused;
    if (!Answer(unused)) return false;
    chosen = colorAnswer;
    return true;
  }
  bool PickFont(QWidget*, const std::string& initial, std::string& chosen) override {
    seenInitial = initial;
    return Answer(chosen);
  }
  // Keeps the options so tests can read the title, starting folder, file name and filter the
  // editor passed.
  bool PickFile(QWidget*, const TOpenDialogOptions& options, std::string& chosen) override {
    seen = options;
    return Answer(chosen);
  }
  bool PickFolder(QWidget*, const TOpenDialogOptions& options, std::string& chosen) override {
    seen = options;
    return Answer(chosen);
  }
  // The position is ignored; only the initial folder is recorded.
  bool PickFolderTree(QWidget*, const QPoint&, const std::string& initial, std::string& chosen) override {
    seenInitial = initial;
    return Answer(chosen);
  }
};

// Hosts the editors in a shown, active window that also holds a second line edit, other. Moving
// the focus to other is how an editor is made to lose it.
struct CellEditorFixture : ::testing::Test {
  QWidget window;
  QLineEdit* other = nullptr;
  // Set by BeginEdit to the control the editor shows; stays null for editors that show none.
  QWidget* component = nullptr;
  // Shared by every edit. Its Value is the starting text and its Strings are the choices of the
  // drop-down lists.
  TListViewRowItem row;
  // Every committed text, in order.
  std::vector<std::string> edited;
  int cancelled = 0;
  // Installed as the dialog service for each test; previous keeps the service it replaced so
  // TearDown can restore it.
  std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
  std::shared_ptr<TCellDialogService> previous;

  void SetUp() override {
    // Registering with true gives the twelve editors counted in the registry test.
    RegisterCellEditors(ListViewEditPlugins(), true);
    previous = SetCellDialogService(dialogs);
    window.resize(400, 200);
    other = new QLineEdit(&window);
    other->setGeometry(0, 150, 100, 20);
    // The window must be shown and active, and other must hold the focus, before any editor opens.
    // Only then is an editor taking the focus and losing it a real focus change. processEvents
    // lets each step take effect.
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Drops the editor instances left by the test in the shared registry.
    ListViewEditPlugins().ClearInstances();
    SetCellDialogService(previous);
  }
  // Starts an edit of editor id on value in a 250x24 cell at 10,10. The callbacks append committed
  // text to edited and count cancellations. Returns the registry's current edit instance.
  TListViewEditPlugin* Begin(int id, const std::string& value) {
    row.Value = value;
    // Cleared so a test sees null when the editor shows no control, rather than the previous
    // control.
    component = nullptr;
    ListViewEditPlugins().BeginEdit(
        &window, component, id, QRect(10, 10, 250, 24), row,
        [this](TListViewEditPlugin*, const std::string& text) { edited.push_back(text); },
        [this](TListViewEditPlugin*) { ++cancelled; });
    QApplication::processEvents();
    return ListViewEditPlugins().EditInstance();
  }
  void LoseFocus() {
    other->setFocus();
    QApplication::processEvents();
  }
  // Null when the current control is not a combo box.
  QComboBox* Combo() { return qobject_cast<QComboBox*>(component); }
  // From no cancellation yet: a fresh editor cancels on Escape, another on a
  // focus loss, and neither commits anything beyond `committed` entries.
  void ExpectEscapeAndFocusLossCancel(int id, const std::string& value, size_t committed) {
    Begin(id, value);
    // The popup is closed first, so the Escape reaches the combo box and not its open list.
    if (QComboBox* combo = Combo()) combo->hidePopup();
    QTest::keyClick(component, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    Begin(id, value);
    LoseFocus();
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(edited.size(), committed);
  }
};

}  // namespace

// Fails first if the window could not be made active, since the focus tests below depend on it.
TEST_F(CellEditorFixture, WindowIsActiveForFocusTests) { ASSERT_TRUE(window.isActiveWindow()); }

TEST_F(CellEditorFixture, TextEditorsCommitOnReturnCancelOnEscapeAndFocusLoss) {
  // Both editors start with the whole text selected, so typed keys replace it. That is why Return
  // commits xy and not abcxy.
  for (int id : {CellEditorId::Hidden, CellEditorId::Text}) {
    Begin(id, "abc");
    auto* edit = qobject_cast<QLineEdit*>(component);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(edit->selectedText(), "abc");
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edited, std::vector<std::string>{"xy"});
    // A commit hides the editor.
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(cancelled, 0);

    // The Return above already left one commit, and neither later edit may add another.
    ExpectEscapeAndFocusLossCancel(id, "abc", 1u);
    // Reset so the next id's checks start from nothing.
    edited.clear();
    cancelled = 0;
  }
}

// A read-only cell opens no control, and a focus loss then reports neither a commit nor a
// cancellation.
TEST_F(CellEditorFixture, ReadOnlyShowsNothing) {
  Begin(CellEditorId::ReadOnly, "abc");
  EXPECT_EQ(component, nullptr);
  LoseFocus();
  EXPECT_EQ(cancelled, 0);
  EXPECT_TRUE(edited.empty());
}

// Each row fills the choices, begins on value, and checks the offered items, the starting index
// and the text committed after the entry at choice is activated.
TEST_F(CellEditorFixture, DropDownListsStartOnTheValueAndCommitTheirKindOfText) {
  struct Case {
    int id;
    std::vector<std::pair<std::string, int>> entries;
    std::string value;
    std::vector<std::string> offered;
    int startIndex;
    int choice;
    std::string committed;
  };
  // Bool uses the row's strings as its names only when there are exactly two, otherwise false and
  // true, and commits 0 or 1. ComboStr matches value ignoring case (beta starts on Beta) and
  // commits the entry's text. ComboIndex commits the position. ComboObject commits the number
  // stored with the entry, so choosing A commits 10. An unmatched value starts at -1, except the
  // rows with none and x, which start on the first entry.
  const std::vector<Case> cases{
      {CellEditorId::Bool, {{"しない", 0}, {"する", 0}}, "1", {"しない", "する"}, 1, 0, "0"},
      {CellEditorId::Bool, {{"a", 0}, {"b", 0}, {"c", 0}}, "0", {"false", "true"}, 0, 1, "1"},
      {CellEditorId::Bool, {}, "x", {"false", "true"}, 0, 1, "1"},
      {CellEditorId::Bool, {}, "2", {"false", "true"}, -1, 0, "0"},
      {CellEditorId::ComboStr, {{"Alpha", 0}, {"Beta", 0}}, "beta", {"Alpha", "Beta"}, 1, 0, "Alpha"},
      {CellEditorId::ComboStr, {{"Alpha", 0}, {"Beta", 0}}, "none", {"Alpha", "Beta"}, 0, 1, "Beta"},
      {CellEditorId::ComboIndex, {{"A", 0}, {"B", 0}, {"C", 0}}, "1", {"A", "B", "C"}, 1, 2, "2"},
      {CellEditorId::ComboIndex, {{"A", 0}, {"B", 0}}, "7", {"A", "B"}, -1, 0, "0"},
      {CellEditorId::ComboObject, {{"A", 10}, {"B", 20}}, "20", {"A", "B"}, 1, 0, "10"},
      {CellEditorId::ComboObject, {{"A", 10}, {"B", 20}}, "30", {"A", "B"}, -1, 1, "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.value);
    // The row object is shared across cases, so its choices are rebuilt for each one.
    row.Strings().Clear();
    for (const auto& [text, object] : c.entries) row.Strings().Add(text, object);
    edited.clear();
    cancelled = 0;
    Begin(c.id, c.value);
    QComboBox* combo = Combo();
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> offered;
    for (int i = 0; i < combo->count(); ++i) offered.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(combo->currentIndex(), c.startIndex);
    // The opened list is not a focus loss.
    EXPECT_EQ(cancelled, 0);
    // Emitting activated stands in for the user picking an entry, without opening and clicking the
    // popup.
    emit combo->activated(c.choice);
    QApplication::processEvents();
    EXPECT_EQ(edited, std::vector<std::string>{c.committed});
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(cancelled, 0);

    // Each case enters these checks with one commit, from the activated entry.
    ExpectEscapeAndFocusLossCancel(c.id, c.value, 1u);
  }
}

// The list starts on the entry whose stored number matches the value. With the popup closed,
// Return commits that entry, so 20 comes back unchanged.
TEST_F(CellEditorFixture, DropDownReturnCommitsTheCurrentEntry) {
  row.Strings().Add("A", 10);
  row.Strings().Add("B", 20);
  Begin(CellEditorId::ComboObject, "20");
  Combo()->hidePopup();
  QTest::keyClick(Combo(), Qt::Key_Return);
  EXPECT_EQ(edited, std::vector<std::string>{"20"});
}

// The fixture's row has no strings, so a text list has nothing to offer and shows no control.
TEST_F(CellEditorFixture, TextListWithoutChoicesShowsNoControl) {
  Begin(CellEditorId::ComboStr, "x");
  EXPECT_EQ(component, nullptr);
}

// Each dialog editor shows a frame with a button that opens the fake dialog. The cases give the
// starting value, the dialog's answer and what a confirmed dialog commits. The color editor
// ignores answer and commits colorAnswer in decimal: 0x00FF00 is 65280. The folder-tree editor
// adds a trailing separator to its answer.
TEST_F(CellEditorFixture, DialogEditorsReturnEscapeFocusLossAndChoice) {
  struct Case {
    int id;
    std::string value;
    std::string answer;
    std::string committedByDialog;
  };
  const std::vector<Case> cases{
      {CellEditorId::Color, "255", "", "65280"},
      {CellEditorId::Font, "Sans", "IPAGothic", "IPAGothic"},
      {CellEditorId::File, "/tmp/a/b.txt", "/x/y.png", "/x/y.png"},
      {CellEditorId::Folder, "/tmp/a", "/srv/data", "/srv/data"},
      {CellEditorId::FolderTree, "/tmp/a/", "/srv/data", "/srv/data/"},
  };
  dialogs->colorAnswer = 0x00FF00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    edited.clear();
    cancelled = 0;
    dialogs->answer = c.answer;

    // Return commits the value as it stands.
    Begin(c.id, c.value);
    auto* frame = qobject_cast<TFrameListViewEditPluginDialog*>(component);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->hasFocus());
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_EQ(edited, std::vector<std::string>{c.value});

    // A cancelled dialog leaves the frame open; its focus theft is no focus loss.
    Begin(c.id, c.value);
    // The first Begin already checked this editor's type, so the second is cast directly.
    frame = static_cast<TFrameListViewEditPluginDialog*>(component);
    dialogs->confirm = false;
    // other takes the focus while the dialog runs, as a real dialog window would.
    dialogs->stealFocusTo = other;
    frame->btnDialog->click();
    QApplication::processEvents();
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(frame->isVisible());
    // The frame holds the focus again once the dialog returns.
    EXPECT_TRUE(frame->hasFocus());

    // A confirmed dialog commits its choice.
    dialogs->confirm = true;
    frame->btnDialog->click();
    QApplication::processEvents();
    dialogs->stealFocusTo = nullptr;
    // Two commits now: the value, from Return, and the dialog's choice.
    EXPECT_EQ(edited, (std::vector<std::string>{c.value, c.committedByDialog}));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(cancelled, 0);

    // The two commits above are the count expected through the Escape and focus-loss checks.
    ExpectEscapeAndFocusLossCancel(c.id, c.value, 2u);
  }
}

// The file dialog starts in the value's folder with its file name filled in, and keeps a filter
// set on the editor. The folder dialog starts at the value itself. The folder-tree picker gets the
// value unchanged, trailing separator included.
TEST_F(CellEditorFixture, FileDialogsStartFromTheValue) {
  // Begin returns the edit instance, cast to the file editor to reach its dialog options.
  auto* file = static_cast<TListViewEditOpenFileDialog*>(Begin(CellEditorId::File, "/tmp/a/b.txt"));
  file->OpenDialog().Filter = "Text (*.txt)";
  static_cast<TFrameListViewEditPluginDialog*>(component)->btnDialog->click();
  EXPECT_EQ(dialogs->seen.Title, "ファイルの選択");
  EXPECT_EQ(dialogs->seen.InitialDir, "/tmp/a");
  EXPECT_EQ(dialogs->seen.FileName, "b.txt");
  EXPECT_EQ(dialogs->seen.Filter, "Text (*.txt)");
  Begin(CellEditorId::Folder, "/srv/watch");
  static_cast<TFrameListViewEditPluginDialog*>(component)->btnDialog->click();
  EXPECT_EQ(dialogs->seen.Title, "監視フォルダの選択");
  EXPECT_EQ(dialogs->seen.InitialDir, "/srv/watch");
  Begin(CellEditorId::FolderTree, "/srv/watch/");
  static_cast<TFrameListViewEditPluginDialog*>(component)->btnDialog->click();
  EXPECT_EQ(dialogs->seenInitial, "/srv/watch/");
}

// OnSettingInstance runs with the new editor, already parented to the window, before the editor
// shows. A change it makes to the dialog options therefore stays on the instance Begin returns.
TEST_F(CellEditorFixture, SettingInstanceHookSeesTheEditorBeforeItShows) {
  std::vector<int> seen;
  ListViewEditPlugins().OnSettingInstance = [&](TListViewEditPlugin* instance) {
    seen.push_back(instance->Id);
    EXPECT_EQ(instance->Parent, &window);
    if (auto* file = dynamic_cast<TListViewEditOpenFileDialog*>(instance)) file->OpenDialog().DefaultExt = "png";
  };
  auto* file = static_cast<TListViewEditOpenFileDialog*>(Begin(CellEditorId::File, ""));
  // Cleared so later edits through the shared registry do not call a lambda whose captured locals
  // are gone.
  ListViewEditPlugins().OnSettingInstance = nullptr;
  EXPECT_EQ(seen, std::vector<int>{CellEditorId::File});
  EXPECT_EQ(file->OpenDialog().DefaultExt, "png");
}

// Ids are positions in registration order: eleven editors, or twelve with the flag, and one more
// registration gets id 12. Creating id 13 then throws std::out_of_range. Id 7 is the color editor
// and id 11 the folder-tree editor.
TEST(CellEditorRegistry, IdsFollowRegistrationOrder) {
  TListViewEditPluginList registry;
  RegisterCellEditors(registry, false);
  EXPECT_EQ(registry.Count(), 11);
  RegisterCellEditors(registry, true);
  EXPECT_EQ(registry.Count(), 12);
  EXPECT_EQ(registry.RegisterPlugin(PluginClassOf<TListViewEditPluginReadOnly>()), 12);
  EXPECT_THROW(registry.CreateInstance(13), std::out_of_range);
  EXPECT_EQ(registry.CreateInstance(CellEditorId::Color).Instance->Id, CellEditorId::Color);
  EXPECT_NE(dynamic_cast<TListViewEditPluginColorDialog*>(registry.CreateInstance(7).Instance.get()), nullptr);
  EXPECT_NE(dynamic_cast<TListViewEditFolderDlg2*>(registry.CreateInstance(11).Instance.get()), nullptr);
  QWidget* component = nullptr;
  TListViewRowItem row;
  registry.ClearInstances();
  testing::internal::CaptureStderr();
  // An unknown id does not throw. It writes a message naming the id to stderr and leaves no edit
  // instance.
  registry.BeginEdit(nullptr, component, 40, QRect(), row, nullptr, nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("id 40"), std::string::npos);
  EXPECT_EQ(registry.EditInstance(), nullptr);
  // DrawInstance gives null for an unknown id, and the same instance on each call for a known one.
  EXPECT_EQ(registry.DrawInstance(99), nullptr);
  EXPECT_EQ(registry.DrawInstance(3), registry.DrawInstance(3));
}

// The program registers nothing itself: the grid's first edit finds the editors.
TEST(CellEditorRegistry, AGridEditsWithoutTheProgramRegisteringEditors) {
  // The grid finds the editors on its own first edit: afterwards the registry holds every editor
  // up to FolderTree.
  TListViewEdit view;
  view.resize(300, 200);
  view.SetFixedStyle(TListViewEditFixedStyle::fsVerticalFixedColumn);
  view.AddColumn("名前", 100);
  view.AddColumn("値", 150);
  view.AddItem("ループ");
  view.SetCells(1, 0, "1");
  view.GetSettings(0)->EditType = CellEditorId::Bool;
  view.show();
  QApplication::processEvents();
  view.SetItemIndex(0);
  view.EditBegin(1);
  auto* combo = qobject_cast<QComboBox*>(view.ComponentEdit());
  ASSERT_NE(combo, nullptr);
  // With no strings on the row, value 1 shows as true.
  EXPECT_EQ(combo->currentText(), "true");
  EXPECT_EQ(ListViewEditPlugins().Count(), CellEditorId::FolderTree + 1);
  // Clears the instances the grid's edit left in the shared registry.
  ListViewEditPlugins().ClearInstances();
}

// Horizontal extent of the dark pixels inside `area`.
int InkWidth(const QImage& picture, const QRect& area) {
  // Returns the horizontal extent of dark pixels in area. It scans every pixel and keeps the
  // leftmost and rightmost x whose lightness is below 110. left starts one past the right edge and
  // right one before the left edge, so an area with no dark pixel gives a negative span, clamped
  // to 0.
  int left = area.right() + 1, right = area.left() - 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (picture.pixelColor(x, y).lightness() < 110) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Dark pixels only at x 12 and x 40 give 40 - 12 + 1 = 29.
  return std::max(right - left + 1, 0);
}

// A boolean cell holding 1 must draw the second of its two strings. The ink across the cell is
// expected to reach that text's width, less 6 pixels of slack.
TEST(CellEditListView, ABooleanColumnShowsTheNamesItsDropDownOffers) {
  TListViewEdit view;
  view.SetFixedStyle(TListViewEditFixedStyle::fsHorizontal);
  view.AddColumn("名前", 100);
  view.AddColumn("ループ", 120);
  view.SetCells(1, view.AddItem("曲"), "1");
  TListViewRowItem* column = view.GetSettings(1);
  column->EditType = CellEditorId::Bool;
  column->Strings().Assign({"しない", "する"});
  view.resize(300, 150);
  view.show();
  QApplication::processEvents();
  const QImage picture = view.Viewport()->grab().toImage();
  const QRect row = view.ItemRect(0);
  const QRect cell(view.ColumnLeft(1) + 1, row.top() + 1, view.ColumnWidth(1) - 10, row.height() - 2);
  const QFontMetrics metrics(view.font());
  EXPECT_GE(InkWidth(picture, cell), metrics.horizontalAdvance(QStringLiteral("する")) - 6);
}

// A bool value shows the matching one of two strings, or false and true when there are none; other
// values show empty. Object lists match the stored number, index lists match the position, and
// either shows empty when nothing matches. A color value is decimal with red in the low byte, so
// 255 is R255, and text that does not parse gives black. The path helpers split at the last
// separator. WithTrailingSeparator collapses repeated slashes to one.
TEST(CellEditorValues, DisplayTexts) {
  TRowStrings two;
  two.Add("しない");
  two.Add("する");
  EXPECT_EQ(BoolDisplay("1", two), "する");
  EXPECT_EQ(BoolDisplay("2", two), "");
  EXPECT_EQ(BoolDisplay("0", TRowStrings()), "false");
  EXPECT_EQ(BoolDisplay("x", TRowStrings()), "");
  TRowStrings objects;
  objects.Add("A", 10);
  objects.Add("B", 20);
  EXPECT_EQ(ObjectListDisplay("20", objects), "B");
  EXPECT_EQ(ObjectListDisplay("30", objects), "");
  EXPECT_EQ(IndexListDisplay("1", objects), "B");
  EXPECT_EQ(IndexListDisplay("-1", objects), "");
  EXPECT_EQ(ColorCaption(ColorFromValue("255")), "R255 G000 B000");
  EXPECT_EQ(ColorCaption(ColorFromValue("junk")), "R000 G000 B000");
  EXPECT_EQ(ColorCaption(clBtnFace), "R240 G240 B240");
  EXPECT_EQ(PathFolderPart("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(PathFilePart("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(PathFolderPart("/a/b/"), "/a/b");
  EXPECT_EQ(PathFolderPart("c.txt"), "");
  EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/a/b//"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/"), "/");
}
