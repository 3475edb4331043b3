/*
 * Keeps one row per shown message as a raw message pointer plus the card's measured height, where
 * 0 means not measured. The messages belong to a TSerifSceneMsgList, and the rows only point at
 * them. For that reason, DeleteMsg and Forget remove every row of a message before it is freed.
 * Height changes signal SizeHintRole, and text changes signal Display and Edit roles.
 */
#include "dialogue/ui/SerifSceneMsgModel.h"

#include <QSize>

namespace p2 {

int TSerifSceneMsgModel::rowCount(const QModelIndex& parent) const {
  // A valid parent has no children, so the model stays a flat list.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TSerifSceneMsgModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TRow& row = FRows[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::fromStdString(row.Msg->Voice);
  // The size hint is given only once the card has been measured, and its width of 1 leaves the
  // width to the view.
  if (role == Qt::SizeHintRole && row.Height > 0) return QSize(1, row.Height);
  return {};
}

Qt::ItemFlags TSerifSceneMsgModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
         Qt::ItemNeverHasChildren;
}

void TSerifSceneMsgModel::ShowList(const TSerifSceneMsgList* msgs) {
  beginResetModel();
  FRows.clear();
  if (msgs)
    for (const auto& msg : *msgs) FRows.push_back({msg.get(), 0});
  endResetModel();
}

void TSerifSceneMsgModel::Append(TSerifSceneMsgItem* msg) {
  if (!msg) return;
  const int row = rowCount();
  beginInsertRows({}, row, row);
  FRows.push_back({msg, 0});
  endInsertRows();
}

TSerifSceneMsgItem* TSerifSceneMsgModel::Msg(int row) const {
  return ValidRow(row) ? FRows[static_cast<size_t>(row)].Msg : nullptr;
}

int TSerifSceneMsgModel::RowOf(const TSerifSceneMsgItem* msg) const {
  for (int row = 0; row < rowCount(); ++row)
    if (FRows[static_cast<size_t>(row)].Msg == msg) return row;
  return -1;
}

void TSerifSceneMsgModel::DeleteMsg(TSerifSceneMsgList& owner, const TSerifSceneMsgItem* msg) {
  // The rows go first, so no row is left pointing at the freed message.
  Forget(msg);
  owner.DeleteItem(msg);
}

void TSerifSceneMsgModel::Forget(const TSerifSceneMsgItem* msg) {
  // RowOf is searched again after each removal, so every duplicate row of the message is removed;
  // a null message removes nothing.
  for (int row = RowOf(msg); msg && row >= 0; row = RowOf(msg)) {
    beginRemoveRows({}, row, row);
    FRows.erase(FRows.begin() + row);
    endRemoveRows();
  }
}

void TSerifSceneMsgModel::MsgChanged(int row) {
  if (!ValidRow(row)) return;
  const QModelIndex changed = index(row);
  // Only the text roles are signalled, and the card's height stays cached until it is measured
  // again.
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int TSerifSceneMsgModel::Height(int row) const { return ValidRow(row) ? FRows[static_cast<size_t>(row)].Height : 0; }

void TSerifSceneMsgModel::SetHeight(int row, int height) {
  // Setting the same height again emits nothing, which avoids a needless relayout.
  if (!ValidRow(row) || FRows[static_cast<size_t>(row)].Height == height) return;
  FRows[static_cast<size_t>(row)].Height = height;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::SizeHintRole});
}

}  // namespace p2
