#pragma once
// The stand-in editor as a window: the client windows plug-ins registered,
// docked; their menu entries under "プラグイン"; the timeline with the objects
// made so far (drops of alias files create more), where clicking an object or
// its row in the table focuses it; and a player that runs the scripts and
// filters over a range of frames as --play does.

#include <QMainWindow>

#include <vector>

class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace p2 {

class THost;
class TScriptModuleDriver;
class TFilterDriver;
class TTimelineView;
struct TTimelineObject;

class THostWindow : public QMainWindow {
  Q_OBJECT

 public:
  THostWindow(THost& host, TScriptModuleDriver* module, std::vector<TFilterDriver*> filters, QWidget* parent = nullptr);
  ~THostWindow() override;

  // Takes in client windows and menu entries registered since the last call,
  // and lists the timeline again when it changed.
  void Refresh();
  // Plays frames first..last and appends what each effect did to the log.
  void Play(int first, int last);

  TTimelineView* TimelineView() const { return FTimelineView; }
  QTableWidget* ObjectTable() const { return FObjects; }
  QMenu* PluginMenu() const { return FPluginMenu; }
  QPlainTextEdit* Log() const { return FLog; }

 private:
  void AddLog(const std::string& text);
  // Uses a plug-in's menu entry; a failure it lets out goes to the log.
  void UseMenu(const std::string& name) noexcept;
  void ListObjects();
  // The table's selected row follows the focused object, and the other way round.
  void SelectFocusedRow();
  void FocusSelectedRow();
  TTimelineObject* SelectedRowObject() const;

  THost& FHost;
  TScriptModuleDriver* FModule;
  std::vector<TFilterDriver*> FFilters;
  TTimelineView* FTimelineView = nullptr;
  QTableWidget* FObjects = nullptr;
  QPlainTextEdit* FLog = nullptr;
  QMenu* FPluginMenu = nullptr;
  QSpinBox* FFirst = nullptr;
  QSpinBox* FLast = nullptr;
  size_t FClientWindows = 0;
  size_t FMenus = 0;
  std::string FShownTimeline;
  std::vector<TTimelineObject*> FRowObjects;
  bool FSelectingRow = false;
};

}  // namespace p2
