// SPDX-License-Identifier: GPL-3.0-or-later
// Signs and checks bundles with the same options as the system's signing tool:
//   codesign --force --sign - <bundle>                                 ad hoc
//   codesign --force --sign <TEAMID> [--key <private-key.pem>] <bundle>  as the maker
//   codesign --verify <bundle>
//   codesign --display <bundle>
// The maker's key file may also be named by UMBEL_SIGNING_KEY. Exit status: 0 done or valid,
// 1 failed or invalid, 2 usage error.
#include "platform/codesignature.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/toolparent.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <optional>
#include <variant>

namespace {

// Reads the command line into one mode with its settings, then signs a bundle or checks its
// signature. parse() yields either Options or the text of a usage problem, which main() reports
// with status 2. Signing goes to sign(), while verifying and displaying share check(), since a
// signature is described only after it has passed verification. Exceptions thrown while signing
// end in main(), which prints them after the bundle's path and returns status 1.
enum class Mode { none, sign, verify, display };

struct Options {
    Mode mode = Mode::none;
    bool force = false;
    QString identity;
    // Empty means that --key was not given, which lets keyFile() fall back on the environment and
    // parse() refuse the option where it has no use.
    std::optional<QString> keyFile;
    QString bundle;
};

constexpr int kFailed = 1;
constexpr int kUsage = 2;

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Returns the exit status so that a caller can report and leave in one statement.
int usage(const QString &problem)
{
    printError(QStringLiteral("codesign: ") + problem);
    std::fputs("usage: codesign --force --sign - <bundle>\n"
               "       codesign --force --sign <TEAMID> [--key <private-key.pem>] <bundle>\n"
               "       codesign --verify <bundle>\n"
               "       codesign --display <bundle>\n",
               stderr);
    return kUsage;
}

/** The options, or the usage problem. */
std::variant<Options, QString> parse(const QStringList &arguments)
{
    Options options;
    // Tells whether this is the first mode chosen. With "--verify --display" the second call
    // returns false, and so does repeating the same option.
    const auto setMode = [&options](Mode mode) {
        const bool first = options.mode == Mode::none;
        options.mode = mode;
        return first;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--force")) {
            options.force = true;
        } else if (argument == QLatin1String("--sign") || argument == QLatin1String("--key")) {
            if (!hasValue)
                return argument + QStringLiteral(" needs a value");
            // Advancing i consumes the value, so one that begins with a dash, like the - in
            // "--sign -", is not examined as an option.
            if (argument == QLatin1String("--key"))
                options.keyFile = arguments[++i];
            else if (!setMode(Mode::sign))
                return QStringLiteral("choose one of --sign, --verify and --display");
            else
                options.identity = arguments[++i];
        } else if (argument == QLatin1String("--verify") || argument == QLatin1String("--display")) {
            if (!setMode(argument == QLatin1String("--verify") ? Mode::verify : Mode::display))
                return QStringLiteral("choose one of --sign, --verify and --display");
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // The size test lets a lone - through to the branches below, which take it as the
            // bundle.
            return QStringLiteral("unknown option ") + argument;
        } else if (!options.bundle.isEmpty()) {
            return QStringLiteral("give exactly one bundle");
        } else {
            options.bundle = argument;
        }
    }
    // These checks wait until everything has been read, so the options may come in any order:
    // "--key k.pem --sign TEAM1 App" is as good as --sign first.
    if (options.mode == Mode::none)
        return QStringLiteral("choose one of --sign, --verify and --display");
    if (options.bundle.isEmpty())
        return QStringLiteral("give exactly one bundle");
    if (options.keyFile && (options.mode != Mode::sign || options.identity == QLatin1String("-")))
        return QStringLiteral("--key only goes with --sign <TEAMID>");
    static const QRegularExpression teamPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    // The pattern needs at least one character, so an empty identity is refused as well.
    if (options.mode == Mode::sign && options.identity != QLatin1String("-")
        && !teamPattern.match(options.identity).hasMatch())
        return QStringLiteral("the identity is - (ad hoc) or a team identifier of letters and digits");
    return options;
}

/** The maker's private key file from --key or UMBEL_SIGNING_KEY; nothing when neither names one. */
std::optional<QString> keyFile(const Options &options)
{
    // The option wins over the environment, and a variable set to nothing counts as unset.
    if (options.keyFile)
        return options.keyFile;
    const QString fromEnvironment = qEnvironmentVariable("UMBEL_SIGNING_KEY");
    return fromEnvironment.isEmpty() ? std::nullopt : std::optional<QString>(fromEnvironment);
}

int sign(const Options &options)
{
    const QString signatureFolder = options.bundle + QStringLiteral("/Contents/_CodeSignature");
    // The folder's presence alone decides, whether or not the signature in it is valid. This comes
    // before the key lookup, so a signed bundle without --force gives status 1 even when no key is
    // named.
    if (!options.force && Paths::exists(signatureFolder)) {
        printError(options.bundle + QStringLiteral(": is already signed (use --force to replace it)"));
        return kFailed;
    }
    // Ad hoc signing returns before any key is looked up, so UMBEL_SIGNING_KEY has no effect on
    // it.
    if (options.identity == QLatin1String("-")) {
        CodeSignature::signAdHoc(options.bundle);
        return 0;
    }
    const std::optional<QString> path = keyFile(options);
    // parse() doesn't look at the environment, so a missing key shows up only here; it still
    // counts as a usage error, status 2.
    if (!path)
        return usage(QStringLiteral("signing as ") + options.identity
                     + QStringLiteral(" needs --key or UMBEL_SIGNING_KEY"));
    // Unbuffered, so the key exists in one buffer only, cleared once it has been used.
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        printError(*path + QStringLiteral(": the signing key can't be read (") + file.errorString()
                   + QLatin1Char(')'));
        return kFailed;
    }
    // The destructor does the clearing so that it also happens when signWithKey() throws and the
    // stack unwinds to main().
    struct Wiped {
        QByteArray bytes;
        ~Wiped() { bytes.fill('\0'); }
    } pem{file.readAll()};
    CodeSignature::signWithKey(options.bundle, pem.bytes, options.identity);
    return 0;
}

int check(const Options &options)
{
    const CodeSignature::Verification result = CodeSignature::verify(options.bundle, {});
    // Applies to both modes: --display on an invalid bundle prints the problem and names no
    // signer.
    if (!result.valid) {
        printError(options.bundle + QStringLiteral(": ") + result.problem);
        return kFailed;
    }
    if (options.mode == Mode::display) {
        const QString line = result.hasMakerSignature ? QStringLiteral("TeamIdentifier=") + result.teamIdentifier
                                                      : QStringLiteral("Signature=adhoc");
        // The result goes to standard output and problems to standard error, so a script can
        // capture the one without the other.
        std::printf("%s\n", line.toUtf8().constData());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    ToolParent::endWithParent();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const std::variant<Options, QString> parsed = parse(arguments);
    // get_if() gives null when the variant holds Options, so the std::get below can't throw.
    if (const QString *problem = std::get_if<QString>(&parsed))
        return usage(*problem);
    const Options &options = std::get<Options>(parsed);
    if (options.mode != Mode::sign)
        return check(options);
    // Both handlers only print, then fall through to the failure status at the end.
    try {
        return sign(options);
    } catch (const Error &error) {
        printError(options.bundle + QStringLiteral(": ") + error.description());
    } catch (const std::exception &error) {
        printError(options.bundle + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
    return kFailed;
}
