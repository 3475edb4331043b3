// pelmora2-host: loads the plug-in libraries as the editor does and drives
// them step by step. Steps run in order in one process, so shared areas
// written by one step are still there for the next.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/PngCodec.h"
#include "foundation/StringUtils.h"
#include "host/FilterDriver.h"
#include "host/FramePlayer.h"
#include "host/Host.h"
#include "host/InputDriver.h"
#include "host/ScriptModuleDriver.h"
#ifdef P2_HOST_GUI
#include <QApplication>

#include "host/ui/HostWindow.h"
#endif
#include "module/PluginGuard.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

// Printed for --help, for an empty command line and after an unknown step.
constexpr const char* kUsage = R"(使い方: pelmora2-host 手順...
手順は書いた順に一つのプロセスで実行します。フォルダを付けずに書いた FILE は
今のフォルダから読みます。
  --module FILE          スクリプトモジュールを読み込む (InitializePlugin, GetScriptModuleTable)
  --call FUNC [ARG]...   モジュールの関数を呼び、積まれた値を表示する。ARG は整数、
                         テキスト、nil (なし)、s:TEXT (常にテキスト)
  --area NAME            共有領域の件数と空でない行を表示する (SharedSerif など)
  --fps RATE[/SCALE]     タイムラインのフレームレート (既定は 30/1)
  --alias FILE [LAYER]   エイリアスファイルのオブジェクトをタイムラインに置く
                         (フレームはファイルのまま、最も番号の小さいレイヤーを LAYER に)
  --timeline             タイムラインをエイリアスのテキストで表示する
  --play FIRST[:LAST]    タイムラインのフレームをモジュールとフィルタで再生し、
                         動いたエフェクトと呼んだものを表示する
  --filter FILE          フィルタプラグインを読み込む (同じ名前のエフェクトの再生で動く)
  --item NAME=VALUE      最後のフィルタの項目を設定する
  --run-filter FRAME     最後のフィルタの映像処理を呼ぶ
  --input FILE           入力プラグインを読み込む
  --open FILE            入力プラグインでファイルを開き、その情報を表示する
  --frame N OUT.png      開いたファイルのフレーム N を PNG に書き出す
  --plugin FILE          汎用プラグインを読み込み、登録されたものを表示する
  --menu NAME            汎用プラグインが登録したメニュー項目を使う
  --gui                  編集ソフトのウィンドウを出す: クライアントウィンドウのドック、
                         メニュー項目、タイムライン (エイリアスファイルをドロップすると
                         オブジェクトになり、クリックでフォーカス)、再生。後の手順は
                         ウィンドウを閉じてから実行する
終了コード: すべての手順が成功し、使われないホストの関数が呼ばれなければ 0。
)";

#ifdef P2_HOST_GUI
// Tool windows of a plug-in may stay open: the program goes on until the editor's window closes.
class TQuitOnClose : public QObject {
 public:
  // Returns false, so the close event still reaches the window. The only effect is ending the
  // event loop, which makes ShowWindow's exec return.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) QCoreApplication::quit();
    return false;
  }
};
#endif

class TCommandLine {
 public:
  explicit TCommandLine(std::vector<std::string> args) : args_(std::move(args)) {}

  // Steps are consumed left to right, and each handler pulls its own arguments through Next or
  // NextInt, advancing pos_. Run returns 0 for help, 2 for no arguments or an unknown step, and 1
  // for a failed step. After all steps succeed, it still returns 1 when the host saw unexpected
  // calls or the module reported problems.
  int Run() {
    if (args_.empty()) return Usage("");
    while (pos_ < args_.size()) {
      const std::string step = args_[pos_++];
      if (step == "--help" || step == "-h") return std::cout << kUsage, 0;
      // A plug-in that lets an exception out fails the step, caught while its library is loaded.
      const std::string what = "pelmora2-host: " + step;
      // RunPluginGuarded gives false both when Step fails and when an exception escapes.
      // usageError_ tells an unknown step (2) apart from other failures (1). No later step runs.
      if (!RunPluginGuarded(what.c_str(), false, [&] { return Step(step); })) return usageError_ ? 2 : 1;
    }
    for (const std::string& problem : module_.Problems()) std::cerr << "モジュールの問題: " << problem << "\n";
    if (!host_.UnexpectedCalls().empty() || !module_.Problems().empty()) return 1;
    return 0;
  }

 private:
  int Usage(const std::string& message) {
    if (!message.empty()) std::cerr << "pelmora2-host: " << message << "\n";
    std::cerr << kUsage;
    return 2;
  }

  bool Fail(const std::string& message) {
    std::cerr << "pelmora2-host: " << message << "\n";
    return false;
  }

  // A missing argument fails the step, naming what was expected.
  bool Next(std::string& value, const char* what) {
    if (pos_ >= args_.size()) return Fail(std::string(what) + " がありません");
    value = args_[pos_++];
    return true;
  }

  // The failure message quotes the text that did not parse as a 32-bit integer.
  bool NextInt(int32_t& value, const char* what) {
    std::string text;
    if (!Next(text, what)) return false;
    const auto number = ParseInt32(text);
    if (!number) return Fail(std::string(what) + " が数ではありません: " + text);
    value = *number;
    return true;
  }

  // An unknown step sets usageError_ before returning, so Run exits with 2. The comma drops
  // Usage's own return value.
  bool Step(const std::string& step) {
    if (step == "--module") return LoadModule();
    if (step == "--call") return CallFunction();
    if (step == "--area") return PrintArea();
    if (step == "--fps") return SetFps();
    if (step == "--alias") return AddAlias();
    if (step == "--timeline") return std::cout << host_.Timeline().AliasText(), true;
    if (step == "--play") return Play();
    if (step == "--filter") return LoadFilter();
    if (step == "--item") return SetItem();
    if (step == "--run-filter") return RunFilter();
    if (step == "--input") return LoadInput();
    if (step == "--open") return OpenInput();
    if (step == "--frame") return ReadFrame();
    if (step == "--plugin") return LoadPlugin();
    if (step == "--menu") return UseMenu();
    if (step == "--gui") return ShowWindow();
    usageError_ = true;
    return Usage("知らない手順です: " + step), false;
  }

  bool LoadModule() {
    std::string path, error;
    if (!Next(path, "モジュールのファイル")) return false;
    if (!module_.Load(path, &error)) return Fail(error);
    std::cout << "モジュール: " << module_.Information() << "\n";
    return true;
  }

  // Order matters: "nil" first, then the "s:" prefix, then integers, then plain text. "12" becomes
  // integer 12, "s:12" becomes the text "12", and "abc" stays text.
  static TScriptArg ParseArg(const std::string& text) {
    if (text == "nil") return TScriptNil{};
    if (StartsWith(text, "s:")) return text.substr(2);
    if (const auto number = ParseInt32(text)) return *number;
    return text;
  }

  bool CallFunction() {
    std::string name;
    if (!Next(name, "関数名")) return false;
    std::vector<TScriptArg> args;
    while (pos_ < args_.size() && !StartsWith(args_[pos_], "--")) args.push_back(ParseArg(args_[pos_++]));
    // Checked after the arguments are consumed. A failure here still ends the run, so their
    // position matters little.
    if (!module_.IsLoaded()) return Fail("--call の前に --module が要ります");
    const auto results = module_.Call(name, args);
    if (!results) return Fail("モジュールに関数 " + name + " がありません");
    std::cout << name << " ->";
    if (results->empty()) std::cout << " (なし)";
    for (size_t i = 0; i < results->size(); ++i) std::cout << (i ? ", " : " ") << FormatScriptValue((*results)[i]);
    std::cout << "\n";
    return true;
  }

  bool PrintArea() {
    std::string name;
    if (!Next(name, "共有領域の名前")) return false;
    // The prefix is added when missing, so "SharedSerif" and "Local\SharedSerif" open the same
    // area.
    if (!StartsWith(name, "Local\\")) name = "Local\\" + name;
    try {
      // Opening may throw; the catch below turns that into a failed step.
      TSharedMemoryStringList area(name, kSharedAreaLines, kSharedAreaLineLength);
      std::cout << name << " 件数=" << area.GetCount() << "\n";
      // Scans every slot up to MaxLines, not GetCount. A non-empty line past the count is still
      // printed with its index.
      for (int32_t i = 0; i < area.MaxLines(); ++i) {
        const std::u16string text = area.GetString(i);
        if (!text.empty()) std::cout << i << ": " << Utf16ToUtf8(text) << "\n";
      }
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    return true;
  }

  bool SetFps() {
    std::string text;
    if (!Next(text, "フレームレート")) return false;
    // "30000/1001" gives rate 30000 and scale 1001, and "30" gives scale 1. More than one slash, a
    // zero or a negative number fails the step.
    const std::vector<std::string> parts = Split(text, '/');
    const auto rate = ParseInt32(parts[0]);
    const auto scale = parts.size() > 1 ? ParseInt32(parts[1]) : std::optional<int32_t>(1);
    if (!rate || !scale || *rate <= 0 || *scale <= 0 || parts.size() > 2)
      return Fail("フレームレートが正しくありません: " + text);
    host_.Timeline().Rate = *rate;
    host_.Timeline().Scale = *scale;
    return true;
  }

  bool AddAlias() {
    std::string path;
    if (!Next(path, "エイリアスファイル")) return false;
    std::string text;
    try {
      text = ReadFileBytes(PathFromUtf8(path));
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    std::string error;
    const auto parsed = ParseAliasText(text, &error);
    if (!parsed) return Fail(path + ": " + error);
    // The file's own frames are kept; only its layers may move.
    int32_t layer = parsed->empty() ? 0 : parsed->front().Layer;
    int32_t frame = parsed->empty() ? 0 : parsed->front().FrameStart;
    for (const TTimelineObject& object : *parsed) {
      layer = std::min(layer, object.Layer);
      frame = std::min(frame, object.FrameStart);
    }
    // The optional LAYER is consumed only when the next argument parses as an integer. Otherwise
    // it is left as the next step.
    if (pos_ < args_.size() && ParseInt32(args_[pos_])) layer = *ParseInt32(args_[pos_++]);
    if (host_.Timeline().CreateFromAlias(text, layer, frame, 0, &error) == nullptr) return Fail(path + ": " + error);
    return true;
  }

  bool Play() {
    std::string range;
    if (!Next(range, "フレーム")) return false;
    const std::vector<std::string> parts = Split(range, ':');
    const auto first = ParseInt32(parts[0]);
    // "5" plays frame 5 only, and "0:29" plays 0 through 29. A reversed range or more than one
    // colon fails.
    const auto last = parts.size() > 1 ? ParseInt32(parts[1]) : first;
    if (!first || !last || *last < *first || parts.size() > 2) return Fail("フレームが正しくありません: " + range);
    // A fresh player is built for each --play, with the filters loaded so far. Filters loaded by
    // later steps do not take part in this one.
    TFramePlayer player(host_.Timeline(), &module_);
    for (const auto& filter : filters_) player.AddFilter(filter.get());
    // Counted in 64 bits: the last frame may be the largest 32-bit one.
    for (int64_t frame = *first; frame <= *last; ++frame) {
      for (const TFramePlayer::TEvent& event : player.PlayFrame(static_cast<int32_t>(frame)))
        std::cout << FormatPlayEvent(frame, event) << "\n";
    }
    return true;
  }

  bool LoadFilter() {
    std::string path, error;
    if (!Next(path, "フィルタのファイル")) return false;
    auto filter = std::make_unique<TFilterDriver>();
    if (!filter->Load(path, &error)) return Fail(error);
    std::cout << "フィルタ: " << filter->Name() << " (" << filter->Information() << ")\n";
    for (const TFilterTrackItem* item : filter->Items()) {
      // Printed right after loading, so these are the items' initial values.
      std::cout << "  " << PluginText(item->name) << " = " << FormatFloat(item->value) << "\n";
    }
    filters_.push_back(std::move(filter));
    return true;
  }

  bool SetItem() {
    std::string text;
    if (!Next(text, "NAME=VALUE")) return false;
    if (filters_.empty()) return Fail("--item の前に --filter が要ります");
    // The last '=' splits name from value: "a=b=1" sets item "a=b" to 1. No '=' at all fails as an
    // invalid item.
    const size_t eq = text.rfind('=');
    const auto value = eq == std::string::npos ? std::nullopt : ParseFloat(text.substr(eq + 1));
    if (!value) return Fail("項目が正しくありません: " + text);
    // Only the most recently loaded filter is changed.
    if (!filters_.back()->SetItemValue(text.substr(0, eq), *value))
      return Fail("フィルタに項目 " + text.substr(0, eq) + " がありません");
    return true;
  }

  bool RunFilter() {
    int32_t frame = 0;
    if (!NextInt(frame, "フレーム")) return false;
    if (filters_.empty()) return Fail("--run-filter の前に --filter が要ります");
    std::cout << "フィルタ -> " << (filters_.back()->ProcessVideo(frame, 0) ? "true" : "false") << "\n";
    return true;
  }

  bool LoadInput() {
    std::string path, error;
    if (!Next(path, "入力プラグインのファイル")) return false;
    if (!input_.Load(path, &error)) return Fail(error);
    std::cout << "入力プラグイン: " << input_.Name() << " (" << input_.Information() << ")\n";
    return true;
  }

  bool OpenInput() {
    std::string path, error;
    if (!Next(path, "ファイル")) return false;
    if (!input_.Open(path, &error)) return Fail(error);
    TInputPluginInfo info{};
    if (!input_.Info(info, &error)) return Fail(error);
    std::cout << "フレーム数=" << info.n << " レート=" << info.rate << "/" << info.scale
              << " 大きさ=" << info.format->biWidth << "x" << info.format->biHeight
              << " ビット数=" << info.format->biBitCount << "\n";
    return true;
  }

  bool ReadFrame() {
    int32_t frame = 0;
    std::string out, error;
    if (!NextInt(frame, "フレーム") || !Next(out, "PNG ファイル")) return false;
    Bitmap bitmap;
    // A byte count of zero is taken as failure, with error naming the reason.
    const int32_t bytes = input_.ReadFrame(frame, bitmap, &error);
    if (bytes == 0) return Fail(error);
    try {
      WriteFileAtomic(PathFromUtf8(out), EncodePng(bitmap));
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    std::cout << "フレーム " << frame << ": " << bytes << " バイト -> " << out << "\n";
    return true;
  }

  bool LoadPlugin() {
    std::string path, error;
    if (!Next(path, "プラグインのファイル")) return false;
    if (!host_.LoadGenericPlugin(path, &error)) return Fail(error);
    std::cout << "プラグイン: " << host_.PluginInformation() << "\n";
    for (const auto& window : host_.ClientWindows()) std::cout << "  ウィンドウ: " << window.Name << "\n";
    for (const auto& menu : host_.Menus()) std::cout << "  メニュー: " << menu.Name << "\n";
    std::cout << "  編集ハンドルの要求: " << host_.EditHandleRequests() << "\n";
    return true;
  }

  bool UseMenu() {
    std::string name;
    if (!Next(name, "メニュー名")) return false;
    if (!host_.InvokeMenu(name)) return Fail("メニュー項目 " + name + " がありません");
    return true;
  }

  bool ShowWindow() {
#ifdef P2_HOST_GUI
    // A QApplication exists only when main found --gui among the arguments.
    if (!QApplication::instance()) return Fail("--gui: ウィンドウシステムがありません");
    std::vector<TFilterDriver*> filters;
    for (const auto& filter : filters_) filters.push_back(filter.get());
    // The module is passed only once loaded; otherwise the window gets null.
    THostWindow window(host_, module_.IsLoaded() ? &module_ : nullptr, filters);
    // Closing the last window does not end the loop, because main turned that off. exec returns
    // when this window closes, even while plug-in tool windows stay open, and then later steps
    // run.
    TQuitOnClose quit;
    window.installEventFilter(&quit);
    window.show();
    QApplication::exec();
    return true;
#else
    return Fail("--gui: このビルドにはウィンドウがありません (Qt なしでビルド)");
#endif
  }

  std::vector<std::string> args_;
  size_t pos_ = 0;
  bool usageError_ = false;
  // host_ enforces one THost per process, so only one TCommandLine may exist at a time. It is
  // declared before the drivers, which are therefore destroyed before the host.
  THost host_;
  TScriptModuleDriver module_;
  std::vector<std::unique_ptr<TFilterDriver>> filters_;
  TInputDriver input_;
};

}  // namespace
}  // namespace p2

int main(int argc, char** argv) {
  // Nothing leaves main, standard exception or not: the run ends with a failure status and a line.
  return p2::RunPluginGuarded("pelmora2-host", 1, [argc, argv] {
    // argv[0], the program name, is left out of the step list.
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef P2_HOST_GUI
    // Made before any plug-in loads, so the plug-ins' windows live in this application.
    std::unique_ptr<QApplication> app;
    if (std::find(args.begin(), args.end(), "--gui") != args.end()) {
      // Only the program name: Qt would take steps such as --plugin for options of its own.
      static int qtArgc = 1;
      app = std::make_unique<QApplication>(qtArgc, argv);
      QApplication::setQuitOnLastWindowClosed(false);
    }
#endif
    // The temporary TCommandLine, and with it the host and plug-ins, is destroyed before app.
    // Plug-ins therefore unload while the QApplication still exists.
    return p2::TCommandLine(args).Run();
  });
}
