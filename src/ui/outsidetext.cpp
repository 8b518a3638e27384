#include "outsidetext.h"

#include "showntext.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

namespace {

// A tooltip ends with "…" after this many lines; the item keeps the whole text.
constexpr int toolTipMaxLines = 20;

QAbstractItemView *viewOf(QObject *viewport)
{
    auto *view = qobject_cast<QAbstractItemView *>(viewport->parent());
    return view && view->viewport() == viewport ? view : nullptr;
}

} // namespace

PlainToolTips::PlainToolTips(QObject *parent)
    : QObject(parent)
{
}

void PlainToolTips::install(QWidget *widget)
{
    // The view's own filter on its viewport handles tooltips; one installed
    // later is asked first.
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    QWidget *watched = view ? view->viewport() : widget;
    watched->installEventFilter(new PlainToolTips(watched));
}

bool PlainToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const auto *help = static_cast<QHelpEvent *>(event);

    QStringList paragraphs;
    QRect area = widget->rect();
    if (QAbstractItemView *view = viewOf(widget)) {
        // A command line is one line, however it looks: a newline in it is
        // shown as an escape.
        const QModelIndex index = view->indexAt(help->pos());
        const QString tip = index.data(Qt::ToolTipRole).toString();
        if (!tip.isEmpty())
            paragraphs.append(tip);
        area = view->visualRect(index);
    } else {
        // The widget's own tooltip breaks its lines itself.
        const QString tip = widget->toolTip();
        if (!tip.isEmpty())
            paragraphs = tip.split(QLatin1Char('\n'));
    }
    if (paragraphs.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }

    QScreen *screen = QGuiApplication::screenAt(help->globalPos());
    if (!screen)
        screen = widget->screen();
    const QFontMetrics metrics(QToolTip::font());
    const int widest =
        toolTipLineWidth(screen->availableGeometry().width(), metrics.averageCharWidth());
    const auto width = [&metrics](const QString &line) { return metrics.horizontalAdvance(line); };
    QStringList lines;
    for (const QString &paragraph : qAsConst(paragraphs)) {
        const int room = toolTipMaxLines - lines.size();
        if (room <= 0)
            break;
        const QStringList wrapped = wrappedLines(paragraph, widest, room, width);
        lines += wrapped.isEmpty() ? QStringList(QString()) : wrapped;
    }
    QToolTip::showText(help->globalPos(), plainRichText(lines), widget, area);
    return true;
}

QString VisibleTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.userType() == QMetaType::QString)
        return visibleText(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}
