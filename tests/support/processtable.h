#pragma once

#include "monitorwindow.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

inline QTableWidget *tableOf(monitorwindow *w)
{
    return w->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
}

// The pid row `row` names (its name cell keeps it), or empty.
inline QString pidAt(QTableWidget *table, int row)
{
    const QTableWidgetItem *item = table->item(row, 0);
    return item ? item->whatsThis() : QString();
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
