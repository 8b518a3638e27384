#pragma once

#include <QObject>
#include <QStyledItemDelegate>

class QWidget;

// Tooltips shown as the plain text they hold. Qt shows a tooltip as rich
// text whenever it guesses markup in it, so a command line such as
// "<h1>…</h1>" or "<img src=…>" would be drawn, not shown. This takes over
// the tooltip of one widget: an item view's items (its column texts'
// Qt::ToolTipRole), or the widget's own toolTip(), whose lines break where
// it has newlines. Long lines wrap, and the tooltip stays within the screen.
class PlainToolTips : public QObject
{
public:
    // For an item view, its items' tooltips; for any other widget, its own.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PlainToolTips(QObject *parent);
};

// Draws an item's text as visibleText(): control characters and invisible
// formatting characters (a right-to-left override in a process name, say)
// are shown as escapes rather than acting on what follows them.
class VisibleTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
