#include "warningbox.h"

#include <QMessageBox>

void showWarning(QPointer<QMessageBox> &shown, QWidget *parent, const QString &title,
                 const QString &text, QMessageBox::Icon icon)
{
    if (shown)
        shown->close();
    shown = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    // A message box is modal unless told otherwise: one left open behind
    // another program's window would leave the gauge deaf to every click.
    shown->setWindowModality(Qt::NonModal);
    // The text may name processes: never guessed to be markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    // Closed after its parent was hidden (the process window's box goes
    // with it), it would be the program's last ordinary window: the gauge
    // and the process window are tool windows, which do not count.
    shown->setAttribute(Qt::WA_QuitOnClose, false);
    shown->show();
}
