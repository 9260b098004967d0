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
// may touch (refusing a link there), checks the copy against the verified
// digest, unpacks and stages it there, backs up the application folder,
// replaces its content, writes the version markers and starts the new
// version. Any failing step stops it.
QString installerScript(const InstallerScriptValues &values);

// A command as powershell.exe -EncodedCommand takes it: Base64 of UTF-16LE.
QString encodedPowerShellCommand(const QString &command);

// The command the elevated PowerShell runs: it reads the script once, checks
// its SHA-256 against the digest the console computed when writing it, and
// runs the text it read; a mismatch stops before anything runs.
QString elevatedInstallerCommand(const QString &scriptPath, const QString &scriptSha256);

// The arguments of the first, plain PowerShell: no profile, the policy
// bypassed, and an encoded command that starts the elevated one through the
// run-as-administrator verb with the same options and its own encoded
// command. No path is quoted on a command line.
QStringList installerLaunchArguments(const QString &scriptPath, const QString &scriptSha256);

} // namespace varno
