/*
 * Orders rows by their sort-role values, comparing two strings with a Chinese collator and leaving
 * other values to Qt.
 */
#include "pinyin_sort_model.h"

namespace hestrel::ui {

PinyinSortModel::PinyinSortModel(QObject* parent, QAbstractItemModel* source, int sortRole)
    : QSortFilterProxyModel(parent), collator_(QLocale(QLocale::Chinese, QLocale::China)) {
    setSourceModel(source);
    setSortRole(sortRole);
}

bool PinyinSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    // Both must be strings: mixed or numeric pairs go to the base class, which compares numbers by
    // value.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        return collator_.compare(a.toString(), b.toString()) < 0;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

}  // namespace hestrel::ui
