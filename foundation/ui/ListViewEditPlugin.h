#pragma once
// Cell editors: each draws a cell's value text and shows an editing control
// over the cell, reporting either the new value text or a cancellation. One
// process-wide registry hands out editor ids in registration order.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/ListViewRTTIList.h"

class QPainter;
class QWidget;

namespace p2 {

class TListViewEditPlugin;
using TListViewEditPluginChanged = std::function<void(TListViewEditPlugin* sender, const std::string& editStr)>;
using TListViewEditPluginCancel = std::function<void(TListViewEditPlugin* sender)>;

class TListViewEditPlugin : public QObject {
  Q_OBJECT

 public:
  TListViewEditPlugin();
  ~TListViewEditPlugin() override;

  int Id = -1;
  QWidget* Parent = nullptr;
  TListViewEditPluginChanged OnEdited;
  TListViewEditPluginCancel OnEditCancel;

  void Draw(QPainter& canvas, const QRect& r, TListViewRowItem& row) { DrawCell(canvas, r, row); }
  // Default: the display text, clipped to the cell, at (left + 2, top + 2).
  virtual void DrawCell(QPainter& canvas, const QRect& r, TListViewRowItem& row);
  // What a cell shows for the row's value (the chosen entry's name for the
  // drop-down lists); default: the value itself.
  virtual std::string DisplayText(const TListViewRowItem& row) const { return row.Value; }
  // Shows the editing control over `r` inside `parent` and hands it back in
  // `component` (none for an editor without a control).
  virtual void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) = 0;
  virtual void DoEdited(const std::string& editStr);
  virtual void DoEditCancel();

  // The editing control, while it exists.
  QWidget* Control() const { return FControl; }
  bool Active() const { return FActive; }

 protected:
  // Takes ownership of the editing control (deleted with the editor, or with
  // its parent window when that goes first) and watches where the focus goes.
  void AdoptControl(QWidget* control);
  void Activate();
  // Hides the control and ends the edit with a value or a cancellation.
  void Commit(const std::string& editStr);
  void Cancel();
  // A modal dialog opened by the editor is not a focus loss.
  bool RunDialog(const std::function<bool()>& dialog);

 private:
  void FocusChanged(QWidget* old, QWidget* now);

  QPointer<QWidget> FControl;
  bool FActive = false;
  bool FDialogOpen = false;
};

using TListViewEditPluginClass = std::function<std::unique_ptr<TListViewEditPlugin>()>;

template <class T>
TListViewEditPluginClass PluginClassOf() {
  return [] { return std::make_unique<T>(); };
}

struct TListViewEditPluginItem {
  int Id = -1;
  TListViewEditPluginClass PluginClass;
  std::unique_ptr<TListViewEditPlugin> Instance;
  void ClearInstance() { Instance.reset(); }
};

class TListViewEditPluginList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool ValidId(int id) const { return id >= 0 && id < Count(); }
  int RegisterPlugin(TListViewEditPluginClass pluginClass);
  // Throws std::out_of_range for an id that is not registered.
  TListViewEditPluginItem& CreateInstance(int id);
  void ClearInstances();
  void Clear();

  // Frees every earlier editor (also one still shown), creates the editor of
  // `editId` and shows it. An unknown id only writes a diagnostic line.
  void BeginEdit(QWidget* parent, QWidget*& component, int editId, const QRect& r, TListViewRowItem& row,
                 TListViewEditPluginChanged onEdited, TListViewEditPluginCancel onEditCancel);
  // The editor instance of the edit in progress (nullptr when none).
  TListViewEditPlugin* EditInstance() const;

  // An editor kept per id for drawing cells; never the one that is editing.
  // Nullptr for an unknown id.
  TListViewEditPlugin* DrawInstance(int id);

  // Called with each new editor before it is shown (sender: the editor).
  std::function<void(TListViewEditPlugin* instance)> OnSettingInstance;
  virtual void DoSettingInstance(TListViewEditPlugin* instance);
  virtual ~TListViewEditPluginList() = default;

 private:
  std::vector<TListViewEditPluginItem> FItems;
  std::vector<std::unique_ptr<TListViewEditPlugin>> FDrawInstances;
};

// The process-wide registry, holding the editors of ids 0 to 11 from its
// first use on.
TListViewEditPluginList& ListViewEditPlugins();

// Whether `widget` is `container` or below it. The parent chain is followed
// across windows, so a drop-down list's popup counts as part of its combo box.
bool WidgetIsInside(const QWidget* widget, const QWidget* container);

// Draws `text` as a cell editor's default drawing does.
void DrawCellText(QPainter& canvas, const QRect& r, const std::string& text);

}  // namespace p2
