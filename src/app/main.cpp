#include "app/PlumoraApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    PlumoraApp plumora;
    plumora.start();
    return QApplication::exec();
}
