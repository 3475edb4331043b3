#pragma once
// One row per element of the character: its caption and a drop-down of its
// parts ("(なし)" first). A choice is written into the expression at once.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "character/ListViewFaceParts.h"
#include "character/PSDImageElementList.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace p2 {

class TFaceElementEditPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLabelWidth = 120;

  class TRowPanel : public QWidget {
   public:
    TRowPanel(QWidget* parent, const TPSDElementItem& element, int index);
    QLabel* FLabelPanel = nullptr;
    QComboBox* FComboBox = nullptr;
  };

  explicit TFaceElementEditPanel(QWidget* parent = nullptr);
  ~TFaceElementEditPanel() override;

  TPSDElementList& Elements() { return *FElements; }
  // Keeps a copy of the list.
  void SetElements(const TPSDElementList& elements);
  TListViewFaceParts* Faces() const { return FFaces; }
  void SetFaces(TListViewFaceParts* faces) { FFaces = faces; }
  // Rebuilds the rows and selects the expression's choices.
  void ShowFaces();
  int RowCount() const { return static_cast<int>(FRowList.size()); }
  TRowPanel* Row(int index) const { return FRowList[static_cast<size_t>(index)]; }

  std::function<void(QObject* sender)> OnChange;

 private:
  void RowChanged(int row);

  std::unique_ptr<TPSDElementList> FElements;
  TListViewFaceParts* FFaces = nullptr;
  QScrollArea* FScrollBox = nullptr;
  QWidget* FRows = nullptr;
  QVBoxLayout* FRowLayout = nullptr;
  std::vector<TRowPanel*> FRowList;
  bool FLoading = false;
};

}  // namespace p2
