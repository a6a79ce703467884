#pragma once

#include "cli/Command.h"

#include <span>

// The command line: the table of commands, the parser, and `run`.
namespace vorlik::cli {

// Every command, in the order --help lists them.
std::span<const Command* const> commands();
// The command a command line names (its first positional word), before anything else is read.
QString commandOf(const QStringList& args);

// Runs one `vorlik-cli` command line (the arguments after the program name). Needs a QApplication.
// What the tool windows would show in message boxes or open go to standard error; nothing reaches
// the desktop. The first form fetches over the network from the
// template server that --server, VORLIK_TEMPLATE_SERVER or the build names; the second uses the given
// services (tests) and only names the address.
int run(const QStringList& args, const Streams& streams = Streams::standard());
int run(const QStringList& args, Services& services, const Streams& streams = Streams::standard());

QString usageText();

} // namespace vorlik::cli
