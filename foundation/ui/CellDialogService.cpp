/*
 * Holds the real dialog implementations of TCellDialogService and a process-wide current service
 * that CellDialogs returns. SetCellDialogService swaps that service and hands back the previous
 * one so the caller can restore it. Each Pick method returns false on cancel and leaves `chosen`
 * untouched then.
 */
#include "foundation/ui/CellDialogService.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

#include "foundation/ui/ListViewEditPluginDialogFolder.h"
#include "foundation/ui/StripedRows.h"

namespace p2 {
namespace {

std::shared_ptr<TCellDialogService>& Current() {
  // Function-local static, so the default service is created on first use.
  static std::shared_ptr<TCellDialogService> service = std::make_shared<TCellDialogService>();
  return service;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool TCellDialogService::PickColor(QWidget* parent, TColor initial, TColor& chosen) {
  const QColor color = QColorDialog::getColor(ToQColor(initial), parent);
  // An invalid colour is how QColorDialog reports a cancel.
  if (!color.isValid()) return false;
  // Only red, green and blue are kept; the alpha channel is dropped.
  chosen = MakeColor(color.red(), color.green(), color.blue());
  return true;
}

bool TCellDialogService::PickFont(QWidget* parent, const std::string& initialName, std::string& chosen) {
  bool ok = false;
  QFont start;
  // An empty name leaves the default font as the starting choice.
  if (!initialName.empty()) start.setFamily(Q(initialName));
  const QFont font = QFontDialog::getFont(&ok, start, parent);
  if (!ok) return false;
  chosen = font.family().toStdString();
  return true;
}

bool TCellDialogService::PickFile(QWidget* parent, const TOpenDialogOptions& options, std::string& chosen) {
  QFileDialog dialog(parent, Q(options.Title), Q(options.InitialDir), Q(options.Filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!options.DefaultExt.empty()) dialog.setDefaultSuffix(Q(options.DefaultExt));
  if (!options.FileName.empty()) dialog.selectFile(Q(options.FileName));
  // ExistingFile limits the choice to one existing file, and only the first selected path is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().first().toStdString();
  return true;
}

bool TCellDialogService::PickFolder(QWidget* parent, const TOpenDialogOptions& options, std::string& chosen) {
  // getExistingDirectory gives an empty string when cancelled.
  const QString folder = QFileDialog::getExistingDirectory(parent, Q(options.Title), Q(options.InitialDir));
  if (folder.isEmpty()) return false;
  chosen = folder.toStdString();
  return true;
}

bool TCellDialogService::PickFolderTree(QWidget* parent, const QPoint& topLeft, const std::string& initialFolder,
                                        std::string& chosen) {
  TFormListViewEditPluginFolder form(parent);
  form.move(topLeft);
  form.SetFolder(initialFolder);
  if (form.exec() != QDialog::Accepted) return false;
  chosen = form.Folder();
  // An accepted tree with no folder chosen also counts as no choice.
  return !chosen.empty();
}

TCellDialogService& CellDialogs() { return *Current(); }

std::shared_ptr<TCellDialogService> SetCellDialogService(std::shared_ptr<TCellDialogService> service) {
  auto previous = Current();
  // A reference from CellDialogs points at the service held here, so it stays usable only while
  // someone still holds that service, for example through the returned pointer.
  Current() = service ? std::move(service) : std::make_shared<TCellDialogService>();
  return previous;
}

}  // namespace p2
