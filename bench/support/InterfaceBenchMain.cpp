// The entry point of the benchmarks that drive the interface: a widget
// application, on the offscreen platform unless another one is asked for.
#include "RunBenchmarks.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
