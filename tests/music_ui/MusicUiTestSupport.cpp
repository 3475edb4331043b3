/*
 * Helpers for the music UI tests: a double click on a list row sent as real mouse events, a
 * three-note UST song as text, and a fixture that gives each test a fresh project list folder. The
 * fixture's constructor wipes and recreates its folder, so it starts with no projects. AddProject
 * adds a project, can write its music file and load its song, and then saves the list. FileOf
 * turns a project and a file name into a path under the projects folder.
 */
#include "MusicUiTestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include "foundation/FileUtils.h"
#include "music/MusicProjectSong.h"

namespace p2test {

void DoubleClickRow(QListWidget* list, int row) {
  // Selecting the row and then processing events lets pending updates run before the row's
  // rectangle is read.
  list->setCurrentRow(row);
  QApplication::processEvents();
  QWidget* viewport = list->viewport();
  const QPoint pos = list->visualItemRect(list->item(row)).center();
  // The view takes a double click only on the row the button went down on.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
    // The position is in viewport coordinates and the global one is mapped from it. The release
    // reports no button still held, while the press and the double click report the left button
    // held.
    QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // Each event goes synchronously to the viewport, the widget of an item view that takes mouse
    // input, in the order press, release, double click.
    QApplication::sendEvent(viewport, &event);
  }
}

std::string SakuraUst() {
  return "[#SETTING]\r\nTempo=140\r\nTracks=1\r\n"
         "[#0000]\r\nLength=480\r\nLyric=さ\r\nNoteNum=60\r\n"
         "[#0001]\r\nLength=480\r\nLyric=く\r\nNoteNum=62\r\n"
         "[#0002]\r\nLength=480\r\nLyric=ら\r\nNoteNum=64\r\n";
}

TMusicProjectsFixture::TMusicProjectsFixture(const std::string& name) : Folder(TestDocuments() / name) {
  // Files left by an earlier run under the same name are removed, so nothing stale leaks into this
  // test.
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder / "Music");
  ProjectsFolder = p2::PathToUtf8(Folder / "Music") + "/";
  Projects = std::make_unique<p2::TMusicProjectList>(ProjectsFolder, p2::kMusicProjectFile);
}

p2::TMusicProjectItem* TMusicProjectsFixture::AddProject(const std::string& name, const std::string& musicFileName,
                                                         const std::string& musicBytes) {
  p2::TMusicProjectItem* project = Projects->ProjectAdd();
  project->ProjectName = name;
  // An empty music file name gives a project without music. An empty byte string points the
  // project at a file that is not written here.
  if (!musicFileName.empty()) {
    const std::filesystem::path music = Folder / musicFileName;
    if (!musicBytes.empty()) p2::WriteFileAtomic(music, musicBytes);
    project->MusicFileName = p2::PathToUtf8(music);
    p2::TSongData song;
    p2::LoadProjectSong(*project, song);
  }
  // The list is saved after each addition, so the file on disk always holds every project added so
  // far.
  Projects->SaveToFile();
  return project;
}

std::filesystem::path TMusicProjectsFixture::FileOf(const p2::TMusicProjectItem& project, const char* name) const {
  return p2::PathFromUtf8(p2::MusicProjectFile(ProjectsFolder, project, name));
}

}  // namespace p2test
