// vorlik-sign-update: makes the maker's key pair and signs update files for the template server.
//
//     vorlik-sign-update keygen SECRET_KEY_FILE
//     vorlik-sign-update sign SECRET_KEY_FILE FILE [SIGNATURE_FILE]
//     vorlik-sign-update verify PUBLIC_KEY FILE SIGNATURE_FILE
#include "net/UpdateSignature.h"

#include <vorlik/BuildConfig.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

namespace signing = vorlik::net::signing;

// The exit statuses that the usage text below promises to scripts, so the numbers and that text
// have to change together.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage:\n"
    "  vorlik-sign-update keygen SECRET_KEY_FILE\n"
    "      makes a key pair: the secret key goes into the new file (readable by you only),\n"
    "      the public key is printed; build the assistant with -DVORLIK_UPDATE_PUBLIC_KEY=<it>\n"
    "  vorlik-sign-update sign SECRET_KEY_FILE FILE [SIGNATURE_FILE]\n"
    "      writes FILE's signature (base64) to SIGNATURE_FILE or standard output; the template\n"
    "      server publishes it as ruanjian/xiazai.sig beside the update's address\n"
    "  vorlik-sign-update verify PUBLIC_KEY FILE SIGNATURE_FILE\n"
    "      exits 0 when the signature is FILE's by PUBLIC_KEY's holder\n"
    "  vorlik-sign-update --help | --version\n"
    "\n"
    "Exit status: 0 done (for verify: the signature is valid), 1 failed, 2 a usage error.\n";

// Returns the status as well as printing, so main can end with it directly. The text goes to
// stderr because a usage error must not mix with a key or signature read from standard output.
int usage() {
    std::fputs(kUsageText, stderr);
    return kUsage;
}

void complain(const QString& text) {
    std::fprintf(stderr, "vorlik-sign-update: %s\n", text.toLocal8Bit().constData());
}

// Has already complained when it returns nullopt, so callers just return kFailed. An empty file
// gives an empty array, not nullopt: test the optional, not its content.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

int keygen(const QString& secretPath) {
    if (QFileInfo::exists(secretPath)) {
        complain(secretPath + QStringLiteral(" exists; not replaced (a new key pair would orphan every signed "
                                             "update and the key built into the programs)"));
        return kFailed;
    }
    // The pair is made before the file is opened, so a failure here leaves no empty file behind to
    // trip the existence check on the next run.
    const std::optional<signing::KeyPair> pair = signing::makeKeyPair();
    if (!pair) {
        complain(QStringLiteral("the cryptography library did not start"));
        return kFailed;
    }
    QFile file(secretPath);
    // Created unreadable for others before the key is written into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(pair->secretKey + '\n') != pair->secretKey.size() + 1 || !file.flush()) {
        complain(QStringLiteral("cannot write ") + secretPath + QStringLiteral(": ") + file.errorString());
        file.remove();
        return kFailed;
    }
    // Printed last: a public key on standard output means its secret key has been written out.
    std::printf("%s\n", pair->publicKey.constData());
    return kOk;
}

int sign(const QString& secretPath, const QString& path, const QString& signaturePath) {
    const std::optional<QByteArray> secret = readFile(secretPath);
    // The second file is read only if the first could be, so one failure gives one message.
    const std::optional<QByteArray> bytes = secret ? readFile(path) : std::nullopt;
    if (!secret || !bytes)
        return kFailed;
    // The key goes in just as read, including the line end that keygen writes after it.
    const std::optional<QByteArray> signature = signing::sign(*bytes, *secret);
    if (!signature) {
        complain(secretPath + QStringLiteral(" holds no secret key"));
        return kFailed;
    }
    if (signaturePath.isEmpty()) {
        std::printf("%s\n", signature->constData());
        return kOk;
    }
    QFile out(signaturePath);
    // The expected length is the signature's plus one for the line end. The flush hands Qt's
    // buffer to the system here, so that a full disk is reported instead of being missed when the
    // file closes.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(*signature + '\n') != signature->size() + 1 || !out.flush()) {
        complain(QStringLiteral("cannot write ") + signaturePath + QStringLiteral(": ") + out.errorString());
        return kFailed;
    }
    return kOk;
}

int verify(const QString& publicKey, const QString& path, const QString& signaturePath) {
    const std::optional<QByteArray> bytes = readFile(path);
    const std::optional<QByteArray> signature = bytes ? readFile(signaturePath) : std::nullopt;
    if (!bytes || !signature)
        return kFailed;
    // Checked after the files are read: with an unreadable file the status is 1 even if the key is
    // malformed too. A malformed key alone counts as a usage error, which keeps it apart from a
    // signature that does not match.
    if (!signing::isPublicKey(publicKey.toLatin1())) {
        complain(QStringLiteral("not a public key: ") + publicKey);
        return kUsage;
    }
    const bool valid = signing::verify(*bytes, *signature, publicKey.toLatin1());
    std::fputs(valid ? "signature valid\n" : "signature NOT valid\n", valid ? stdout : stderr);
    return valid ? kOk : kFailed;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // Empty when there are no arguments, where args[0] would be out of range; no command matches
    // it, so the run ends in usage().
    const QString command = args.value(0);
    if (args.size() == 1 && (command == u"--help" || command == u"-h")) {
        std::fputs(kUsageText, stdout);
        return kOk;
    }
    if (args.size() == 1 && command == u"--version") {
        std::printf("vorlik-sign-update %s\n", vorlik::config::kVersion);
        return kOk;
    }
    // Doesn't return: no command below starts with a dash, so the complaint is followed by the
    // usage text and status 2.
    if (command.startsWith(u'-'))
        complain(QStringLiteral("unknown option: ") + command);
    if (command == u"keygen" && args.size() == 2)
        return keygen(args[1]);
    // With three arguments value(3) is an empty string, which sign() takes as standard output.
    if (command == u"sign" && (args.size() == 3 || args.size() == 4))
        return sign(args[1], args[2], args.value(3));
    if (command == u"verify" && args.size() == 4)
        return verify(args[1], args[2], args[3]);
    // Also reached by a known command with the wrong number of arguments, such as keygen without a
    // file.
    return usage();
}
