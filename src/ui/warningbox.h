#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

class QWidget;

// Shows a message (a warning unless `icon` says otherwise) that does not
// block: the gauge and its window keep running while it is read. `shown`
// holds the box while it is open; a later message of the same kind replaces
// it rather than piling up beside it.
void showWarning(QPointer<QMessageBox> &shown, QWidget *parent, const QString &title,
                 const QString &text, QMessageBox::Icon icon = QMessageBox::Warning);
