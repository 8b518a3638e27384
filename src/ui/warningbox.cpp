#include "warningbox.h"

#include <QMessageBox>

void showWarning(QPointer<QMessageBox> &shown, QWidget *parent, const QString &title,
                 const QString &text)
{
    if (shown)
        shown->close();
    shown = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
}
