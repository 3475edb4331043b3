#pragma once
// The dialogs that cell editors open (colour, font, file, folder, folder
// tree). Editors reach them through this service so that tests can answer
// them without modal windows.

#include <QPoint>

#include <memory>
#include <string>

#include "foundation/ui/ListViewLayout.h"

class QWidget;

namespace p2 {

struct TOpenDialogOptions {
  std::string Title;
  std::string Filter;      // e.g. "画像 (*.png *.jpg);;すべて (*)"
  std::string DefaultExt;  // added to a typed name without extension
  std::string InitialDir;
  std::string FileName;
};

class TCellDialogService {
 public:
  virtual ~TCellDialogService() = default;
  // Each returns true and fills `chosen` when the user confirmed.
  virtual bool PickColor(QWidget* parent, TColor initial, TColor& chosen);
  virtual bool PickFont(QWidget* parent, const std::string& initialName, std::string& chosen);
  virtual bool PickFile(QWidget* parent, const TOpenDialogOptions& options, std::string& chosen);
  virtual bool PickFolder(QWidget* parent, const TOpenDialogOptions& options, std::string& chosen);
  // The folder-tree window, placed at `topLeft` (global coordinates).
  virtual bool PickFolderTree(QWidget* parent, const QPoint& topLeft, const std::string& initialFolder,
                              std::string& chosen);
};

// The service in use; the real dialogs unless replaced.
TCellDialogService& CellDialogs();
// Replaces the service (nullptr restores the real dialogs); returns the previous one.
std::shared_ptr<TCellDialogService> SetCellDialogService(std::shared_ptr<TCellDialogService> service);

}  // namespace p2
