/*
 * Implements the text, read-only and drop-down cell editors and the registry that holds every
 * editor by id. Each editor builds its control on the first ShowEditor and reuses it later, moving
 * it to the given parent and cell rectangle. Its eventFilter turns Return into Commit and Escape
 * into Cancel, each run under RunGuarded, and swallows those keys. The drop-down subclasses only
 * supply the entries, the start index and ChoiceText. ShowList and the combo's key and activation
 * handling are shared.
 */
#include "foundation/ui/ListViewEditPluginLib.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>

#include "foundation/ui/ListViewEditPluginDialog.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

bool IsReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The row's entry texts as a plain vector for ShowList.
std::vector<std::string> Entries(const TRowStrings& strings) { return strings.Texts(); }

}  // namespace

// ---- text ----

void TListViewEditPluginEdit::ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) {
  // Only the first call creates the line edit; later shows reuse it and its event filter.
  if (!FEdit) {
    FEdit = new QLineEdit(parent);
    FEdit->setFrame(false);
    FEdit->installEventFilter(this);
    AdoptControl(FEdit);
  }
  component = FEdit;
  // setParent leaves a widget hidden, so it is hidden first, moved and filled, then shown and
  // focused at the end.
  FEdit->hide();
  FEdit->setParent(parent);
  FEdit->setGeometry(r);
  FEdit->setText(QString::fromStdString(row.Value));
  // The whole value is selected, so typing replaces it.
  FEdit->selectAll();
  Activate();
  FEdit->show();
  FEdit->setFocus(Qt::OtherFocusReason);
}

bool TListViewEditPluginEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // IsReturn accepts both the main Return key and the keypad Enter. Returning true keeps the key
    // from reaching the line edit or the view.
    if (IsReturn(key)) {
      const std::string text = FEdit->text().toStdString();
      RunGuarded([&] { Commit(text); });
      return true;
    }
    if (key == Qt::Key_Escape) {
      RunGuarded([&] { Cancel(); });
      return true;
    }
  }
  return TListViewEditPlugin::eventFilter(watched, event);
}

// ---- drop-down lists ----

void TListViewEditPluginCustomComboBox::ShowList(QWidget* parent, QWidget*& component, const QRect& r,
                                                 const std::vector<std::string>& items, int index) {
  if (!FCombo) {
    FCombo = new QComboBox(parent);
    FCombo->setEditable(false);
    FCombo->installEventFilter(this);
    AdoptControl(FCombo);
    // activated fires only on a user choice, never on the setCurrentIndex below, so filling the
    // list never commits. The popup is closed before Commit.
    QObject::connect(FCombo, &QComboBox::activated, this, [this](int chosen) {
      if (chosen < 0) return;
      RunGuarded([&] {
        const std::string text = ChoiceText(chosen);
        if (FCombo->view()->isVisible()) FCombo->hidePopup();
        Commit(text);
      });
    });
  }
  component = FCombo;
  FCombo->hide();
  FCombo->setParent(parent);
  {
    // Signals stay blocked while the list is rebuilt, so clear and setCurrentIndex notify no other
    // listener.
    const QSignalBlocker block(FCombo);
    FCombo->clear();
    for (const std::string& item : items) FCombo->addItem(QString::fromStdString(item));
    FCombo->setCurrentIndex(index);
  }
  FCombo->setGeometry(r);
  Activate();
  FCombo->show();
  FCombo->setFocus(Qt::OtherFocusReason);
  // The popup opens at once, so a single click on an entry commits it.
  if (!FCombo->view()->isVisible()) FCombo->showPopup();
}

bool TListViewEditPluginCustomComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCombo && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      RunGuarded([&] { Cancel(); });
      return true;
    }
    if (IsReturn(key)) {
      // Return with no current entry (index -1) cancels instead of committing.
      const int index = FCombo->currentIndex();
      RunGuarded([&] {
        if (index >= 0)
          Commit(ChoiceText(index));
        else
          Cancel();
      });
      return true;
    }
  }
  return TListViewEditPlugin::eventFilter(watched, event);
}

std::string TListViewEditPluginBool::DisplayText(const TListViewRowItem& row) const {
  return BoolDisplay(row.Value, row.Strings());
}

void TListViewEditPluginBool::ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) {
  // FRow is kept for ChoiceText, which needs the row after the list is shown.
  FRow = &row;
  ShowList(parent, component, r, BoolChoices(row.Strings()), BoolStartIndex(row.Value));
}

void TListViewEditPluginComboBoxStr::ShowEditor(QWidget* parent, QWidget*& component, const QRect& r,
                                                TListViewRowItem& row) {
  FRow = &row;
  // A row with no entries gets no control, just as the read-only editor does.
  if (row.Strings().Count() == 0) {
    component = nullptr;
    return;
  }
  ShowList(parent, component, r, Entries(row.Strings()), TextListStartIndex(row.Value, row.Strings()));
}

std::string TListViewEditPluginComboBoxStr::ChoiceText(int index) { return ComboBox()->itemText(index).toStdString(); }

std::string TListViewEditPluginComboBox::DisplayText(const TListViewRowItem& row) const {
  return IndexListDisplay(row.Value, row.Strings());
}

void TListViewEditPluginComboBox::ShowEditor(QWidget* parent, QWidget*& component, const QRect& r,
                                             TListViewRowItem& row) {
  FRow = &row;
  ShowList(parent, component, r, Entries(row.Strings()), IndexListStartIndex(row.Value, row.Strings()));
}

std::string TListViewEditPluginComboBoxObject::DisplayText(const TListViewRowItem& row) const {
  return ObjectListDisplay(row.Value, row.Strings());
}

void TListViewEditPluginComboBoxObject::ShowEditor(QWidget* parent, QWidget*& component, const QRect& r,
                                                   TListViewRowItem& row) {
  FRow = &row;
  ShowList(parent, component, r, Entries(row.Strings()), ObjectListStartIndex(row.Value, row.Strings()));
}

std::string TListViewEditPluginComboBoxObject::ChoiceText(int index) {
  // Before any row has been shown, choosing commits an empty string.
  return FRow ? ObjectListCommit(FRow->Strings(), index) : std::string();
}

// ---- registration ----

void RegisterCellEditors(TListViewEditPluginList& registry, bool withFolderTree) {
  // The position in this table is the editor id. Ids 0 and 2 are both the text editor, and id 1 is
  // the read-only one.
  const std::vector<TListViewEditPluginClass> classes{
      PluginClassOf<TListViewEditPluginEdit>(),           PluginClassOf<TListViewEditPluginReadOnly>(),
      PluginClassOf<TListViewEditPluginEdit>(),           PluginClassOf<TListViewEditPluginBool>(),
      PluginClassOf<TListViewEditPluginComboBoxStr>(),    PluginClassOf<TListViewEditPluginComboBox>(),
      PluginClassOf<TListViewEditPluginComboBoxObject>(), PluginClassOf<TListViewEditPluginColorDialog>(),
      PluginClassOf<TListViewEditPluginFontDialog>(),     PluginClassOf<TListViewEditOpenFileDialog>(),
      PluginClassOf<TListViewEditOpenFolderDialog>(),     PluginClassOf<TListViewEditFolderDlg2>(),
  };
  // wanted is one past the last id to add. With 5 editors already present and withFolderTree set,
  // ids 5 to 11 are added. Without the flag the loop stops after the folder editor. Ids already
  // present are never registered twice.
  const int wanted = withFolderTree ? CellEditorId::FolderTree + 1 : CellEditorId::Folder + 1;
  for (int id = registry.Count(); id < wanted; ++id) registry.RegisterPlugin(classes[static_cast<size_t>(id)]);
}

namespace {

TListViewEditPluginList& FilledRegistry() {
  // Built and filled only once, because its one caller stores the result in a function-local
  // static.
  static TListViewEditPluginList registry;
  RegisterCellEditors(registry, true);
  return registry;
}

}  // namespace

// Filled on first use, so every grid finds its editors however the program
// started.
TListViewEditPluginList& ListViewEditPlugins() {
  // The static reference is initialised on the first call, so registration happens on first use
  // and not during static initialisation.
  static TListViewEditPluginList& registry = FilledRegistry();
  return registry;
}

}  // namespace p2
