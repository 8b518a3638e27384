#pragma once

#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

// Shows a warning that does not block: the gauge and its window keep running
// while it is read. `shown` holds the box while it is open; a later warning
// of the same kind replaces it rather than piling up beside it.
void showWarning(QPointer<QMessageBox> &shown, QWidget *parent, const QString &title,
                 const QString &text);
