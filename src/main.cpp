#include "monitot.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    monitot gauge(nullptr);
    gauge.show();
    return app.exec();
}
