// Writes history entries one after the other until it is killed, saying on standard output after
// each one that it is committed. The store test kills it mid-write and then opens the file.
#include "history/HistoryStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    vorlik::history::Store store(QString::fromLocal8Bit(argv[1]));
    const QString big = QString(u'x').repeated(4000); // long enough that a write spans several pages
    for (int i = 1;; ++i) {
        vorlik::history::Entry e{0, QStringLiteral("通用全屏代码"), QStringLiteral("生成代码按钮"), {},
                                 {{QStringLiteral("宽度编辑框1"), QStringLiteral("text"), QString::number(i)}},
                                 QStringLiteral("<div>%1</div>").arg(i) + big};
        if (store.add(e) == 0) {
            std::fprintf(stderr, "%s\n", store.problem().toLocal8Bit().constData());
            return 1;
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
