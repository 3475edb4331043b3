#pragma once
// Shared by the music UI tests and screenshots: music projects on generated
// and real songs in the documents folder of the editor tests' support.

#include <filesystem>
#include <memory>
#include <string>

#include "editor/EditorTestSupport.h"
#include "music/MusicProject.h"

class QListWidget;

namespace p2test {

// A double click on a row, as the mouse sends it.
void DoubleClickRow(QListWidget* list, int row);

// A UST of the notes さ, く, ら (each a quarter note) at 140 beats per minute.
std::string SakuraUst();

// A project list in its own folder under the test documents.
struct TMusicProjectsFixture {
  std::filesystem::path Folder;
  std::string ProjectsFolder;  // with a trailing "/"
  std::unique_ptr<p2::TMusicProjectList> Projects;

  explicit TMusicProjectsFixture(const std::string& name);
  // A project of a music file written into the folder (its song cache is written too).
  p2::TMusicProjectItem* AddProject(const std::string& name, const std::string& musicFileName,
                                    const std::string& musicBytes);
  std::filesystem::path FileOf(const p2::TMusicProjectItem& project, const char* name) const;
};

}  // namespace p2test
