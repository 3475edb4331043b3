#pragma once
// The project list page of the music tool: the projects by name with a tool
// bar to open a music file as a new project, set another music file, copy,
// delete, re-read, rename and reorder. A double click opens a project.

#include <QWidget>

#include <functional>

#include "foundation/ui/ProjectManagerListBox.h"
#include "music/MusicProject.h"

namespace p2 {

class TMusicToolBar;

using TFrameProjectManagerOpen = std::function<void(QObject* sender, int index)>;

class TFrameMusicProject : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameMusicProject(QWidget* parent = nullptr);

  void SetProjects(TMusicProjectList* projects);
  int ItemIndex() const { return FListBox->ItemIndex(); }
  // Shows the "開く" button (hidden until set).
  void SetViewFileOpenIcon(bool view);
  // Refills the rows from the projects and selects the first.
  void ShowList();

  TProjectManagerListBox<TMusicProjectItem>* ListBox() const { return FListBox; }
  TMusicToolBar* ToolBar() const { return FToolBar; }

  TFrameProjectManagerOpen OnProjectOpen;
  TFrameProjectManagerOpen OnProjectDeleteIni;
  std::function<void(QObject* sender)> OnFileOpenClick;
  std::function<void(QObject* sender)> OnFileCopyOpenClick;

 private:
  void BuildToolBar();

  TMusicToolBar* FToolBar = nullptr;
  TProjectManagerListBox<TMusicProjectItem>* FListBox = nullptr;
  TMusicProjectList* FProjects = nullptr;
  bool FViewFileOpenIcon = false;
};

}  // namespace p2
