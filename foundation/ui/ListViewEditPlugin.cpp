/*
 * Implements the cell editor base class and its registry. An editor adopts a control, is
 * activated, and ends at most once through Commit or Cancel. Both hide the control before calling
 * the host's callbacks. A focus move to another widget of the application cancels the edit, unless
 * a dialog run through RunDialog is open. The registry keeps one class per id, an editing instance
 * created afresh by BeginEdit, and a separate, lazily created drawing instance per id.
 */
#include "foundation/ui/ListViewEditPlugin.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <stdexcept>

#include "foundation/Diagnostics.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

bool WidgetIsInside(const QWidget* widget, const QWidget* container) {
  // Follows parentWidget() up to the top window; a null widget gives false.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == container) return true;
  return false;
}

TListViewEditPlugin::TListViewEditPlugin() {
  // The editor is the connection's context object, so the connection ends when the editor is
  // destroyed.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* old, QWidget* now) { RunGuarded([&] { FocusChanged(old, now); }); });
}

TListViewEditPlugin::~TListViewEditPlugin() {
  // Clearing FActive first turns any focus change, commit or cancel that arrives during
  // destruction into a no-op.
  FActive = false;
  // The control may be inside one of its own event handlers right now.
  if (FControl) {
    FControl->hide();
    // The deferred delete needs an application object; without one, the control is only hidden.
    if (QCoreApplication::instance()) FControl->deleteLater();
  }
}

void DrawCellText(QPainter& canvas, const QRect& r, const std::string& text) {
  canvas.save();
  canvas.setClipRect(r);
  canvas.drawText(QRect(r.left() + 2, r.top() + 2, r.width() - 2, r.height() - 2),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text));
  canvas.restore();
}

void TListViewEditPlugin::DrawCell(QPainter& canvas, const QRect& r, TListViewRowItem& row) {
  DrawCellText(canvas, r, DisplayText(row));
}

void TListViewEditPlugin::DoEdited(const std::string& editStr) {
  if (OnEdited) OnEdited(this, editStr);
}

void TListViewEditPlugin::DoEditCancel() {
  if (OnEditCancel) OnEditCancel(this);
}

void TListViewEditPlugin::AdoptControl(QWidget* control) { FControl = control; }

void TListViewEditPlugin::Activate() { FActive = true; }

void TListViewEditPlugin::Commit(const std::string& editStr) {
  if (!FActive) return;
  // FActive is cleared before anything else, so a second Commit or Cancel does nothing, even one
  // made from inside the handler.
  FActive = false;
  // The host may free this editor from its handler, so the handler runs last.
  if (FControl) FControl->hide();
  DoEdited(editStr);
}

void TListViewEditPlugin::Cancel() {
  if (!FActive) return;
  FActive = false;
  if (FControl) FControl->hide();
  DoEditCancel();
}

bool TListViewEditPlugin::RunDialog(const std::function<bool()>& dialog) {
  FDialogOpen = true;
  bool confirmed = false;
  try {
    confirmed = dialog();
  } catch (...) {
    // The flag is reset before rethrowing, so a failing dialog does not leave focus tracking
    // switched off.
    FDialogOpen = false;
    throw;
  }
  FDialogOpen = false;
  return confirmed;
}

void TListViewEditPlugin::FocusChanged(QWidget*, QWidget* now) {
  // Only a move of the focus to another widget of this program ends the
  // edit; a dialog of the editor or another program's window does not.
  if (!FActive || FDialogOpen || !FControl || !now) return;
  if (!WidgetIsInside(now, FControl)) Cancel();
}

// ---- registry ----

int TListViewEditPluginList::RegisterPlugin(TListViewEditPluginClass pluginClass) {
  TListViewEditPluginItem item;
  // Ids are list positions, so the returned id equals item.Id.
  item.Id = Count();
  item.PluginClass = std::move(pluginClass);
  FItems.push_back(std::move(item));
  return Count() - 1;
}

TListViewEditPluginItem& TListViewEditPluginList::CreateInstance(int id) {
  if (!ValidId(id)) throw std::out_of_range("Cell editor id out of range (" + std::to_string(id) + ")");
  TListViewEditPluginItem& item = FItems[static_cast<size_t>(id)];
  // A second call for the same id replaces the earlier instance, which frees it.
  item.Instance = item.PluginClass();
  item.Instance->Id = id;
  return item;
}

void TListViewEditPluginList::ClearInstances() {
  for (TListViewEditPluginItem& item : FItems) item.ClearInstance();
}

void TListViewEditPluginList::Clear() {
  // Instances are freed before the classes that made them are dropped.
  ClearInstances();
  FDrawInstances.clear();
  FItems.clear();
}

void TListViewEditPluginList::DoSettingInstance(TListViewEditPlugin* instance) {
  if (OnSettingInstance) OnSettingInstance(instance);
}

void TListViewEditPluginList::BeginEdit(QWidget* parent, QWidget*& component, int editId, const QRect& r,
                                        TListViewRowItem& row, TListViewEditPluginChanged onEdited,
                                        TListViewEditPluginCancel onEditCancel) {
  if (!ValidId(editId)) {
    OutputDebug("No cell editor is registered for id " + std::to_string(editId));
    return;
  }
  ClearInstances();
  TListViewEditPlugin* instance = CreateInstance(editId).Instance.get();
  // Parent is set before the hook runs, and the callbacks are set before ShowEditor, so both the
  // hook and the shown control see a complete editor.
  instance->Parent = parent;
  DoSettingInstance(instance);
  instance->OnEdited = std::move(onEdited);
  instance->OnEditCancel = std::move(onEditCancel);
  instance->ShowEditor(parent, component, r, row);
}

TListViewEditPlugin* TListViewEditPluginList::EditInstance() const {
  // Returns the first live instance; right after BeginEdit, that is the only one.
  for (const TListViewEditPluginItem& item : FItems)
    if (item.Instance) return item.Instance.get();
  return nullptr;
}

TListViewEditPlugin* TListViewEditPluginList::DrawInstance(int id) {
  if (!ValidId(id)) return nullptr;
  // The drawing list is grown to the registry's size, because editors may be registered after the
  // first draw.
  if (FDrawInstances.size() < FItems.size()) FDrawInstances.resize(FItems.size());
  auto& instance = FDrawInstances[static_cast<size_t>(id)];
  if (!instance) {
    instance = FItems[static_cast<size_t>(id)].PluginClass();
    instance->Id = id;
  }
  return instance.get();
}

}  // namespace p2
