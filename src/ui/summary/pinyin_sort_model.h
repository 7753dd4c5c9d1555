#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

namespace hestrel::ui {

// A sorted view of a results table whose texts (房间类型) sort as a Chinese reader orders them,
// by pinyin: 厨房, 客厅, 卧室, 阳台; numbers by value.
class PinyinSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    PinyinSortModel(QObject* parent, QAbstractItemModel* source, int sortRole);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator collator_;
};

}  // namespace hestrel::ui
