// vorlik-cli: the assistant's tools from the command line, for scripts and batch work.
//
//   vorlik-cli list
//   vorlik-cli fields TOOL
//   vorlik-cli generate TOOL [--gbk] NAME=VALUE ...
//
// TOOL is a tile caption (or a tile's control name). The tool's window is built without being shown,
// so the initial texts come from the same form the window uses.

#include "app/AppServices.h"
#include "app/BrowserView.h"
#include "app/ToolLauncher.h"
#include "framework/Gbk.h"
#include "framework/ui/ToolWindow.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>
#include <memory>

using namespace vorlik;

namespace {

enum Exit { kOk = 0, kRefused = 1, kUsage = 2 };

bool g_gbkOutput = false;

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = g_gbkOutput ? gbk::encode(text) : text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void writeLine(std::FILE* stream, const QString& text) {
    write(stream, text + u'\n');
}

int usage(const QString& error = {}) {
    if (!error.isEmpty())
        writeLine(stderr, u"vorlik-cli: "_qs + error);
    writeLine(stderr, u"usage: vorlik-cli list\n"
                      "       vorlik-cli fields TOOL\n"
                      "       vorlik-cli generate TOOL [--gbk] NAME=VALUE ...\n"
                      "TOOL is a tile caption as `vorlik-cli list` prints it. NAME=@FILE reads the value from a file;\n"
                      "check boxes and radio buttons take 1 or 0, combo boxes an item text."_qs);
    return kUsage;
}

QString escaped(QString text) {
    return text.replace(u'\\', u"\\\\"_qs).replace(u'\r', u"\\r"_qs).replace(u'\n', u"\\n"_qs).replace(u'\t', u"\\t"_qs);
}

// A value file in UTF-8, or in GBK when it is not valid UTF-8.
bool readValueFile(const QString& path, QString* value, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_qs + path + u": "_qs + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    *value = utf8.hasError() ? gbk::decode(bytes) : text;
    return true;
}

const app::ToolEntry* toolOrComplain(const QString& name) {
    const app::ToolEntry* entry = app::findTool(name);
    if (!entry) {
        usage(u"unknown tool: "_qs + name);
        return nullptr;
    }
    if (!entry->factory) {
        usage(u"the tile "_qs + name + u" opens no tool"_qs);
        return nullptr;
    }
    return entry;
}

int list() {
    for (const app::ToolEntry& e : app::toolTable())
        if (e.factory)
            writeLine(stdout, e.caption.toString() + u'\t' + e.title.toString());
    return kOk;
}

QString describe(const FormState::Field& f) {
    using Kind = FormState::Field::Kind;
    switch (f.kind) {
    case Kind::Check: return QString::number(f.checked) + u"\t(check box)"_qs;
    case Kind::Radio: return QString::number(f.checked) + u"\t(radio button)"_qs;
    case Kind::Combo: return escaped(f.text) + u"\t(combo box: "_qs + f.items.join(u" | "_qs) + u')';
    case Kind::Text: break;
    }
    return escaped(f.text);
}

int fields(ToolWindow& window) {
    const FormState state = window.formState();
    for (const QString& name : state.names())
        writeLine(stdout, name + u'=' + describe(*state.field(name)));
    return kOk;
}

int generate(ToolWindow& window, const QStringList& assignments) {
    FormState state = window.formState();
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0)
            return usage(u"expected NAME=VALUE, got "_qs + a);
        const QString name = a.left(eq);
        QString value = a.mid(eq + 1);
        QString error;
        if (value.startsWith(u'@') && !readValueFile(value.mid(1), &value, &error))
            return usage(error);
        if (!state.assign(name, value, &error))
            return usage(error);
    }
    const std::optional<Outcome> outcome = window.generate(state);
    if (!outcome)
        return usage(u"this tool has nothing to generate"_qs);
    if (outcome->refused()) {
        for (const Message& m : outcome->messages)
            writeLine(stderr, m.text);
        return kRefused;
    }
    if (outcome->clipboard) {
        write(stdout, *outcome->clipboard);
    } else {
        for (const Message& m : outcome->messages)
            writeLine(stdout, m.text);
    }
    for (const QString& link : outcome->links)
        writeLine(stderr, u"link: "_qs + link);
    return kOk;
}

} // namespace

int main(int argc, char* argv[]) {
    // Standard error carries the tools' messages only, not the toolkit's own chatter.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            writeLine(stderr, text);
    });
    // Windows are built but never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The same name as the assistant, so that an installed copy finds the same per-user files.
    QApplication::setApplicationName(QStringLiteral("Vorlik装修助手"));
    app::BrowserView::setEngineEnabled(false);
    // Nothing the tools say reaches a message box here; refusals come back as outcomes.
    platform::setMessageHook([](const Message& m, platform::Buttons) {
        writeLine(stderr, m.text);
        return platform::Answer::Ok;
    });
    platform::setOpenHook([](const QString& address) { writeLine(stderr, u"link: "_qs + address); });

    QStringList args = QCoreApplication::arguments().mid(1);
    g_gbkOutput = args.removeAll(u"--gbk"_qs) > 0;
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == u"list")
        return args.isEmpty() ? list() : usage(u"list takes no arguments"_qs);
    if (command != u"fields" && command != u"generate")
        return usage(u"unknown command: "_qs + command);
    if (args.isEmpty())
        return usage(u"name a tool"_qs);
    const app::ToolEntry* entry = toolOrComplain(args.takeFirst());
    if (!entry)
        return kUsage;

    const std::unique_ptr<Services> services = app::makeServices();
    std::unique_ptr<ToolWindow> window(entry->factory(*services));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (command == u"fields")
        return args.isEmpty() ? fields(*window) : usage(u"fields takes one tool"_qs);
    return generate(*window, args);
}
