/*
 * Installs the desktop entry, the MIME type description and the icons under a user's data folder,
 * from the resources built into the program. Each step adds a line to one report. The desktop
 * databases are refreshed only after all files were written, and a failed refresh shows in the
 * report but does not change the result.
 */
#include "app/desktop_registration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QByteArray ReadResource(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes, std::string& report)
{
    // Empty bytes are what ReadResource gives for a resource it cannot open, so that counts as a
    // failure and no empty file is written.
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        report += "cannot write " + path.toStdString() + "\n";
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves an earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        report += "cannot write " + path.toStdString() + "\n";
        return false;
    }
    report += "wrote " + path.toStdString() + "\n";
    return true;
}

void RunIfPresent(const QString& tool, const QStringList& arguments, std::string& report)
{
    QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    // Waits for the tool to end; a crash or a failed start gives a negative status and is reported
    // as failed.
    int status = QProcess::execute(program, arguments);
    report += tool.toStdString() + (status == 0 ? " done\n" : " failed\n");
}

QByteArray DesktopEntryFor(const std::string& program)
{
    QStringList lines = QString::fromUtf8(ReadResource(":/desktop/mapdesk.desktop")).split('\n');
    QString path = QString::fromStdString(program);
    for (QString& line : lines) {
        // Exec is a command line with quoting and field codes, where %u stands for one address.
        // TryExec is a plain path, so only its backslashes are doubled.
        if (line.startsWith("Exec="))
            line = "Exec=" + QString::fromStdString(DesktopExecValue(program)) + " %u";
        else if (line.startsWith("TryExec="))
            line = "TryExec=" + QString(path).replace("\\", "\\\\");
    }
    return lines.join('\n').toUtf8();
}

} // namespace

std::string DesktopExecValue(const std::string& program)
{
    // A field code sign is doubled; reserved characters need the whole argument quoted, and
    // inside the quotes '"', '`', '$' and '\\' take a backslash, which the entry's string
    // escaping doubles again.
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = program.find_first_of(reserved) != std::string::npos;
    std::string value = quote ? "\"" : "";
    // "/opt/my maps/app" only gains quotes, "/opt/50%" becomes "/opt/50%%" without them, and a $
    // comes out as two backslashes and the $. A backslash turns into four.
    for (char c : program) {
        if (c == '%')
            value += "%%";
        else if (quote && c == '\\')
            value += "\\\\\\\\";
        else if (quote && (c == '"' || c == '`' || c == '$'))
            value += std::string("\\\\") + c;
        else
            value += c;
    }
    return quote ? value + "\"" : value;
}

DesktopRegistration RegisterDesktopIntegration(const std::string& dataHome, const std::string& program)
{
    DesktopRegistration result;
    QString data = QString::fromStdString(dataHome);
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        result.report = "no data folder to register in\n";
        return result;
    }
    bool ok = WriteFile(data + "/applications/mapdesk.desktop", DesktopEntryFor(program), result.report);
    // The call stands before && ok so that it still runs after an earlier failure, and the report
    // covers every file.
    ok = WriteFile(
             data + "/mime/packages/mapdesk.xml", ReadResource(":/desktop/mapdesk-mime.xml"), result.report)
        && ok;
    const QString scalable = data + "/icons/hicolor/scalable/";
    ok = WriteFile(scalable + "apps/mapdesk.svg", ReadResource(":/icons/mapdesk.svg"), result.report) && ok;
    for (const char* type : {"application-x-mapdesk-map", "application-x-mapdesk-layer"}) {
        QString name = QString::fromLatin1(type) + ".svg";
        ok = WriteFile(scalable + "mimetypes/" + name, ReadResource(":/icons/" + name), result.report) && ok;
    }
    if (ok) {
        RunIfPresent("update-mime-database", {data + "/mime"}, result.report);
        RunIfPresent("update-desktop-database", {data + "/applications"}, result.report);
    }
    result.ok = ok;
    return result;
}
