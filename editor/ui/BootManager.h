#pragma once
// The registry of tools by id and name, and starting them: a started tool's
// form lives until it is closed (it deletes itself), and its entry forgets it
// exactly then; the form started last reports its end, or its being
// minimised while it keeps working, through OnToolFinish.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace p2 {

// Makes a tool's form, without a parent.
using TToolFormFactory = std::function<QWidget*()>;

struct TBootEntry {
  int ID = 0;
  std::string Arg;  // lower case
  TToolFormFactory FormClass;
  QWidget* Instance = nullptr;
};

class TBootManager : public QObject {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;

  // Several entries may share an id or a name: lookups take the first.
  void RegisterTool(int id, const std::string& arg, TToolFormFactory formClass);
  // Starts (or shows again) the first tool with this id; false when there is none.
  bool RunByID(int id);
  // The same by name, ignoring the case of ASCII letters only; the first form
  // made this way becomes the main form.
  bool RunByArg(const std::string& arg);
  void SetLauncher(QWidget* form) { FLauncherForm = form; }

  int Count() const { return static_cast<int>(FEntries.size()); }
  const TBootEntry& Entries(int index) const { return FEntries.at(static_cast<size_t>(index)); }
  QWidget* RunningForm() const { return FRunningForm; }
  QWidget* MainForm() const { return FMainForm; }
  // Forgets every entry (the forms stay as they are); for unloading.
  void Clear();

  TNotifyEvent OnToolFinish;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  virtual void DoToolFinish();

 private:
  int IndexOfID(int id) const;
  int IndexOfArg(const std::string& arg) const;
  bool Run(int index);
  void FormDestroyed(QObject* form);

  std::vector<TBootEntry> FEntries;
  QWidget* FRunningForm = nullptr;
  QPointer<QWidget> FLauncherForm;
  QPointer<QWidget> FMainForm;
};

// The one launcher of the process.
TBootManager& BootManager();

}  // namespace p2
