#pragma once
// The "台本" page: the list of dialogue projects with its tool bar; a
// double-click opens a project.

#include <QWidget>

#include <functional>

#include "dialogue/SerifProject.h"
#include "foundation/ui/ImageList.h"
#include "foundation/ui/ProjectManagerListBox.h"

namespace p2 {

class TToolbarCaptions;

class TFrameSerifProject : public QWidget {
  Q_OBJECT

 public:
  using TProjectOpenEvent = std::function<void(TFrameSerifProject* sender, int index)>;

  explicit TFrameSerifProject(QWidget* parent = nullptr);

  void SetProjects(TSerifProjectList* projects);
  // One row per project in list order; the first selected.
  void ShowList();
  void OpenSelected();

  TProjectManagerListBox<TSerifProjectItem>* ListBox() const { return FListBox; }
  TToolbarCaptions* ToolBar() const { return FToolBar; }

  TProjectOpenEvent OnProjectOpen;
  // Rows left the list (a project was deleted).
  std::function<void(TFrameSerifProject* sender)> OnProjectsRemoved;

 private:
  TToolbarCaptions* FToolBar = nullptr;
  TImageList FImages;
  TProjectManagerListBox<TSerifProjectItem>* FListBox = nullptr;
  TSerifProjectList* FProjects = nullptr;
};

}  // namespace p2
