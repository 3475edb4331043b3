#pragma once
// Accepts files dropped from the desktop onto registered controls and hands
// their paths to one handler. The control still sees the drop afterwards.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace p2 {

class TDropFile : public QObject {
  Q_OBJECT

 public:
  // (sender, control, paths in drop order); sender is always null.
  using TDropFileEvent =
      std::function<void(QObject* sender, QWidget* control, const std::vector<std::string>& fileNames)>;

  explicit TDropFile(QObject* owner = nullptr) : QObject(owner) {}
  ~TDropFile() override;

  // The handler in force now is the one this control will call: assign
  // OnDropReceived before attaching.
  void Attach(QWidget* control);
  void Detach(QWidget* control);
  bool IsAttached(const QWidget* control) const;

  TDropFileEvent OnDropReceived;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TDropTargetInfo {
    QPointer<QWidget> Control;
    QPointer<QWidget> DropWidget;  // the control, or its viewport
    bool OriginalAcceptDrops = false;
    TDropFileEvent FCallback;
  };
  const TDropTargetInfo* FindByDropWidget(const QObject* widget) const;

  std::vector<TDropTargetInfo> FTargets;
};

}  // namespace p2
