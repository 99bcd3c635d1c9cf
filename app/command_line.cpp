/*
 * Turns the argument list into a CommandLine and leaves acting on it to the caller. Nothing here
 * prints or exits: a bad line comes back as text in error, which has to be looked at before the
 * other fields.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

std::string LocationOf(const QString& argument)
{
    QUrl url(argument, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1) // a scheme, not a drive letter
        return url.isLocalFile() ? url.toLocalFile().toStdString() : argument.toStdString();
    QFileInfo file(argument);
    return file.exists() ? file.absoluteFilePath().toStdString() : argument.toStdString();
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("MapDesk", "A desktop client for maps."));
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption registerOption("register",
        QCoreApplication::translate("MapDesk",
            "Registers the program and its map and layer file types with the desktop of this user."));
    QCommandLineOption automation("automation");
    automation.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(registerOption);
    parser.addOption(automation);
    parser.addPositionalArgument("location",
        QCoreApplication::translate("MapDesk", "A map file or an http or https address to open."),
        "[location]");

    CommandLine line;
    // Set before parsing, so that both texts are there even when the line is wrong, but after the
    // options were added, since the help text lists them.
    line.helpText = parser.helpText().toStdString();
    line.versionText
        = (QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion()).toStdString();
    // Unlike process(), parse() does not end the program on an unknown option.
    if (!parser.parse(arguments)) {
        line.error = parser.errorText().toStdString();
        return line;
    }
    line.help = parser.isSet(help);
    line.version = parser.isSet(version);
    line.registerDesktop = parser.isSet(registerOption);
    line.automation = parser.isSet(automation);
    // With two or more locations none is taken; the option flags keep their values.
    QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        line.error = QCoreApplication::translate("MapDesk", "Only one location can be opened at a time.")
                         .toStdString();
    else if (positional.size() == 1)
        line.location = LocationOf(positional.front());
    return line;
}
