// The dialogue window with a project of several messages, for the README.
#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "dialogue/SerifWatcherList.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifSceneTab.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "dialogue/ui/TabControlEdit.h"
#include "shots/ShotMain.h"

using namespace p2;

namespace {

// One message of the sample: who speaks and what is said.
struct Line {
  const char* chara;
  const char* voice;
};

// A project folder filled the way the analyser leaves it.
void WriteSampleProject(TFormSerif& form) {
  TSerifProjectList& projects = form.Projects();
  // A placeholder project is added only when the list is empty, so that GetProjects(0) always
  // exists.
  if (projects.Count() == 0) projects.ProjectAdd()->ProjectName = "新しいプロジェクト";
  projects.GetProjects(0)->ProjectName = "第1話 放課後の約束";
  projects.ProjectAdd()->ProjectName = "第2話 雨の日";
  projects.SaveToFile();
  // Every file below goes into the first project's folder.
  const std::string folder = projects.GetAbsoluteFolderByIndex(0) + "/";

  TSerifCharaList cast;
  cast.Filename = folder + kSerifCharasFile;
  const struct {
    const char* name;
    TColor color;
  } speakers[] = {{"つむぎ", 0xD6E8FF}, {"ずん太", 0xD6F0E0}, {"先生", 0x553322}};
  // Each speaker is added by name and given a background colour.
  for (const auto& s : speakers) cast.AddChara(s.name)->ColorBack = s.color;
  cast.SaveToFile();

  TSerifWatcherList watchers;
  watchers.Filename = folder + kSerifWatchersFile;
  TSerifWatcherItem* watcher = watchers.AddNew();
  watcher->Name = "音声合成ソフト";
  watcher->Folder = "/tmp/voice-out";
  watchers.SaveToFile();

  TSerifSceneList scenes;
  scenes.Filename = folder + kSerifSceneFile;
  // Two scenes are made, but the messages all go into the first.
  scenes.AddNew()->Name = "01";
  scenes.AddNew()->Name = "02";
  const Line lines[] = {{"つむぎ", "ねえ、今日の放課後ひま？"},
                        {"ずん太", "うん、特に予定はないよ！"},
                        {"つむぎ", "じゃあ駅前の新しいカフェに\r\n行ってみない？"},
                        {"先生", "こら、授業中ですよ。\r\nおしゃべりは休み時間に\r\nしなさい。"},
                        {"ずん太", "すみません……"}};
  // number goes up only on the text file name, after the wave name is built, so a message's two
  // files share one suffix: 0 for the first message and 4 for the last.
  int number = 0;
  for (const Line& line : lines) {
    TSerifSceneMsgItem* msg = scenes.GetScenes(0)->Msgs().AddNew();
    msg->Chara = line.chara;
    msg->Voice = line.voice;
    // Every message gets the same wave length of 1.5.
    msg->WaveLength = 1.5;
    msg->FileNameWave = "20240101_120000_000_00" + std::to_string(number) + ".wav";
    msg->FileNameText = "20240101_120000_000_00" + std::to_string(number++) + ".txt";
  }
  scenes.SaveToFile();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without an argument the shot goes into the current folder.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  TFormSerif* form = CreateFormSerif();
  WriteSampleProject(*form);
  form->show();
  form->resize(300, 520);
  // The first project is opened, its first scene tab is chosen and the scene is shown.
  form->OpenProject(0);
  form->FrameScene()->SceneTab()->Tabs()->setCurrentIndex(0);
  form->FrameScene()->View();
  // Row 2 is the third message, whose text spans two lines.
  form->FrameScene()->SceneMsg()->ListBox()->setCurrentRow(2);
  const bool saved = p2test::SaveShot(*form, out, QStringLiteral("dialogue"));
  // The form is asked to close after its shot.
  form->RequestClose();
  return saved ? 0 : 1;
}
