// Screenshots of the tool bar and of the stand-in editor with the extension's window docked.
#include <QApplication>
#include <QTemporaryDir>

#include "app/tools/ToolRegistry.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/FormToolBar.h"
#include "host/Host.h"
#include "host/ui/HostWindow.h"
#include "shots/ShotMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without an output folder the program exits with 2, once QApplication exists.
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  // The temporary documents folder is removed when main returns, so the run leaves nothing in the
  // user's documents.
  QTemporaryDir documents;
  qputenv("XDG_DOCUMENTS_DIR", documents.path().toLocal8Bit());
  p2::PrepareToolApplication(app);
  p2::RegisterTools(p2::BootManager());
  bool ok = true;
  {
    p2::TFormToolBar bar;
    ok = p2test::SaveShot(bar, out, "toolbar") && ok;
  }
  p2::THost host;
  // The alias text is in the timeline's alias format and holds three objects on layers 1, 2 and 4.
  const char* scene =
      "[0]\r\nlayer=1\r\nframe=0,89\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=こんにちは、今日もいい天気ですね\r\n"
      "[1]\r\nlayer=2\r\nframe=0,89\r\n[1.0]\r\neffect.name=音声ファイル\r\nfile=voice/001.wav\r\n"
      "[2]\r\nlayer=4\r\nframe=20,150\r\n[2.0]\r\neffect.name=動画ファイル\r\nfile=chara/Alice.psd\r\n";
  host.Timeline().CreateFromAlias(scene, 0, 0, 0);
  std::string error;
  // A failure to load writes the error to stderr and exits with 1 before the host shot.
  if (!host.LoadGenericPlugin(P2_BINARY_DIR "/app/extension/Pelmora2_Extension.so", &error)) {
    std::fprintf(stderr, "shot: %s\n", error.c_str());
    return 1;
  }
  {
    // The window lives in its own block, so it is destroyed before the plugins are unloaded.
    p2::THostWindow window(host, nullptr, {});
    window.resize(1200, 640);
    ok = p2test::SaveShot(window, out, "host") && ok;
  }
  host.UnloadGenericPlugins();
  return ok ? 0 : 1;
}
