#pragma once

#include "monitorwindow.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

inline QTableWidget *tableOf(monitorwindow *w)
{
    return w->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
}

// Where the item view draws the check box of `item`, in viewport
// coordinates: the rectangle the delegate tests a click against.
inline QRect checkIndicatorRect(QTableWidget *table, QTableWidgetItem *item)
{
    struct OptionDelegate : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    };
    OptionDelegate delegate;
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.widget = table;
    option.rect = table->visualItemRect(item);
    delegate.initStyleOption(&option, table->model()->index(item->row(), item->column()));
    return table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
}
