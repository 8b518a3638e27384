#include "warningbox.h"

#include <QMessageBox>

void showWarning(QPointer<QMessageBox> &shown, QWidget *parent, const QString &title,
                 const QString &text, QMessageBox::Icon icon)
{
    if (shown)
        shown->close();
    shown = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    // The text may name processes: never guessed to be markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
}
