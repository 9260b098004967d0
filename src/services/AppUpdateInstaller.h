#pragma once

#include <QString>
#include <QStringList>

namespace varno {

// What the installer script embeds.
struct InstallerScriptValues {
    QString packagePath; // the verified package in the temporary folder
    QString applicationFolder; // the folder of the running executable
    QString version; // as the manifest writes it, trimmed
    QString packageSha256; // the digest the console verified, upper-case hex
    qint64 processId = 0; // the console's own
};

// A PowerShell single-quoted literal of the text. PowerShell reads U+2018 to
// U+201B as single quotes too, so each of them is doubled as well as '.
QString powerShellLiteral(const QString &text);

// The installer script. Run elevated, it waits for the console to end,
// copies the package into a work folder that only Administrators and SYSTEM
// may touch (refusing a link there, and anything under the updates folder
// that another account owns), checks the copy against the verified digest,
// unpacks and stages it there, backs up the application folder into a
// backup folder protected the same way, empties the application folder
// (removing a link in it as a link), copies the new version in and writes
// the version markers. Any failing step stops it with a failing exit code.
// It does not start the new version: that runs without elevation.
QString installerScript(const InstallerScriptValues &values);

// A command as powershell.exe -EncodedCommand takes it: Base64 of UTF-16LE.
QString encodedPowerShellCommand(const QString &command);

// The command the elevated PowerShell runs: it reads the script once, checks
// its SHA-256 against the digest the console computed when writing it, and
// runs the text it read; a mismatch stops before anything runs.
QString elevatedInstallerCommand(const QString &scriptPath, const QString &scriptSha256);

// What the first, plain PowerShell runs: it starts the elevated one through
// the run-as-administrator verb (no profile, the policy bypassed, its own
// encoded command), waits for it, and when it ended well starts the new
// version from the application folder with the operator's own rights.
QString installerStarterCommand(
    const QString &scriptPath, const QString &scriptSha256, const QString &applicationFolder);

// The arguments of the first PowerShell: no profile, the policy bypassed and
// the starter as an encoded command. No path is quoted on a command line.
QStringList installerLaunchArguments(
    const QString &scriptPath, const QString &scriptSha256, const QString &applicationFolder);

} // namespace varno
