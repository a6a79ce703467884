// What `bench_cli_start` compares `vorlik-cli generate` with: a Qt Widgets application that starts, prints
// one line and ends, on the same platform plugin as the command line (offscreen unless told otherwise).
#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::puts("<div>bare</div>");
    return 0;
}
