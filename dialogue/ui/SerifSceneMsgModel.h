#pragma once
// The cards of a message list as a list model: one row per message, with
// the card's measured height. A message leaves through the model (its rows
// are removed before it is freed), so no row outlives its message.

#include <QAbstractListModel>

#include <vector>

#include "dialogue/SerifSceneList.h"

namespace p2 {

class TSerifSceneMsgModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TSerifSceneMsgModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Every message of `msgs` in its order (no rows for null).
  void ShowList(const TSerifSceneMsgList* msgs);
  void Append(TSerifSceneMsgItem* msg);
  // The message of a row; null outside the rows.
  TSerifSceneMsgItem* Msg(int row) const;
  int RowOf(const TSerifSceneMsgItem* msg) const;
  // Removes the rows of `msg`, then deletes it from `owner`.
  void DeleteMsg(TSerifSceneMsgList& owner, const TSerifSceneMsgItem* msg);
  // Removes the rows of a message that is about to be freed elsewhere.
  void Forget(const TSerifSceneMsgItem* msg);
  // The text of the row's message was changed.
  void MsgChanged(int row);

  // The measured height of a row's card; 0 while not measured.
  int Height(int row) const;
  void SetHeight(int row, int height);

 private:
  struct TRow {
    TSerifSceneMsgItem* Msg = nullptr;
    int Height = 0;
  };

  bool ValidRow(int row) const { return row >= 0 && row < rowCount(); }

  std::vector<TRow> FRows;
};

}  // namespace p2
