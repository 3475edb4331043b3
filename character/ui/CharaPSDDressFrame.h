#pragma once
// The costume page of the set-up editor: the character's layer tree, whose
// clicks become the set-up's costume string.

#include <QWidget>

#include <functional>

namespace p2 {

class TCharaPSDItem;
class TPsdFileTreeView;
class TPSDImageAviUtl2;

class TFrameCharaPSDDress : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameCharaPSDDress(QWidget* parent = nullptr);

  void ShowDress(TCharaPSDItem* config);
  // Refreshes the visibility symbols.
  void View();
  void SetPsdImage(TPSDImageAviUtl2* image);
  TPsdFileTreeView* TreeView() const { return FTreeView; }

  std::function<void(QObject* sender)> OnChange;
  std::function<void(QObject* sender)> OnEditCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPsdFileTreeView* FTreeView = nullptr;
  TCharaPSDItem* FConfig = nullptr;
  TPSDImageAviUtl2* FPsdImage = nullptr;
};

}  // namespace p2
